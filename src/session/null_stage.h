// Ports that show nothing: the base of every test double and of the kit's
// headless runs, which then override only the calls they look at.
#pragma once
#include "session/stage.h"

// renderPrompt is not overridden: the base passes it to renderQuestion, so a double that overrides
// only renderQuestion sees the prompts as well as the questions.
class NullQuestionWindow : public QuestionWindowPort {
public:
    void showQuestionArea() override {}
    void renderQuestion(const Text&) override {}
    void startTransition(int) override {}
    // startTransition begins nothing here, so nothing is pending and a caller that steps while
    // this is true takes no step. A double that answers true has to turn false again, or such a
    // caller keeps stepping.
    bool transitionPending() const override { return false; }
    void transitionStep() override {}
    void showTitleCard(const Text&) override {}
};

class NullControls : public ControlsPort {
public:
    void showSetName() override {}
    void showFormatCaption(const Text&, bool) override {}
    // False whatever the argument; a test of the caller's other branch overrides this.
    bool prepareAttachment(int) override { return false; }
    void blinkAttachmentCaption() override {}
    void setOkLook(OkLook) override {}
    void setSkipVisible(bool) override {}
    void setSkipLook(SkipLook) override {}
    void setMenuEnabled(MenuCaption, bool) override {}
};

class NullTaskArea : public TaskAreaPort {
public:
    void clearTaskArea() override {}
    void hideFormatControls() override {}
    void showAnswerWindows(const std::vector<Text>&) override {}
    void tintWindow(int, Tint) override {}
    void untintWindow(int) override {}
};

// prepareRecording draws through these calls, yet the counts and the score stay in Program, so a
// headless run can be checked there without a picture.
class NullDiagram : public DiagramPort {
public:
    void drawFlower(int, int, bool) override {}
    void markPetal(int, PetalColour) override {}
    void showProgress(int, int, const Text&) override {}
    void showBest(const Text&) override {}
    void showTaskNumber(int) override {}
    void drawModeIcon(TWorkMode, int) override {}
    void spinIconFrame(int) override {}
    void stopIconSpin() override {}
    void revealFrame(int, int) override {}
    void showFinalResult(int, int, bool) override {}
    void stampResultName(const std::string&, bool) override {}
    void stampCandidateName(const std::string&) override {}
    void showFinalState() override {}
    void showClock(int, int, bool) override {}
    void showPupilBanner(const Text&) override {}
};

// The name passed in is dropped; a double that keeps it can check which sound the score chose.
class NullSound : public SoundPort {
public:
    void playSound(std::string_view) override {}
};

class NullKeyboardLanguage : public KeyboardLanguagePort {
public:
    void setLanguage(InputLanguage) override {}
};

class NullMessages : public MessagePort {
public:
    void showMessage(const Text&) override {}
};

class NullLanguageSelector : public LanguageSelectorPort {
public:
    void showSelector(InputLanguage) override {}
    void showLanguage(InputLanguage) override {}
};

// One null of each region; stage() bundles them with the format views
// given (formats/null_views.h has the nulls of every format), or with none
// for what only records or sends a run. Replace a region by building a
// Stage from these members and your own port.
struct NullPorts {
    NullQuestionWindow question;
    NullControls controls;
    NullTaskArea area;
    NullDiagram diagram;
    NullSound sound;
    NullKeyboardLanguage keyboard;
    NullMessages messages;
    NullLanguageSelector selector;
    NullCardView card;
    TaskViews noViews;

    Stage stage(TaskViews& views) { return {question, controls, area, diagram, sound, keyboard, messages, selector, card, views}; }
    Stage stage() { return stage(noViews); }
};
