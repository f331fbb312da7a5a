// The buttons and captions around the task: OK and skip, the menu captions,
// the caption label above the task.
#pragma once
#include "core/text.h"
#include "session/run_state.h"

enum class MenuCaption { Test, Settings, Result, Decor, Exit, Help };

class ControlsPort {
public:
    virtual ~ControlsPort() = default;
    // Caption label above the task: the set name, or the task's format.
    virtual void showSetName() = 0;
    virtual void showFormatCaption(const Text& caption, bool attachment) = 0;
    // Prepares the attachment of a task (its number in the test file);
    // true when the task has one.
    virtual bool prepareAttachment(int taskNumber) = 0;
    // Every second of the run clock: a waiting attachment's caption blinks.
    virtual void blinkAttachmentCaption() = 0;

    virtual void setOkLook(OkLook look) = 0;
    virtual void setSkipVisible(bool visible) = 0;
    virtual void setSkipLook(SkipLook look) = 0;
    virtual void setMenuEnabled(MenuCaption caption, bool enabled) = 0;
};
