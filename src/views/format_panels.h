// The widgets of the task formats on the main window, one view per format
// that shows more than its answer windows, and the registration card; each
// is registered under the format it serves. A new format's view is a folder
// beside these and a line here.
#pragma once
#include "session/task_view.h"
#include "views/card/card_panel.h"
#include "views/completion/completion_boxes.h"
#include "views/entry/entry_lines.h"
#include "views/matching/matching_panel.h"
#include "views/restoration/restoration_panel.h"
#include "views/sequence/sequence_labels.h"
#include "views/view_context.h"

class FormatPanels {
public:
    explicit FormatPanels(ViewContext& context);
    FormatPanels(const FormatPanels&) = delete;
    FormatPanels& operator=(const FormatPanels&) = delete;

    // Every format view under its format.
    TaskViews& byFormat() { return views_; }

    MatchingPanel& matching() { return matching_; }
    RestorationPanel& restoration() { return restoration_; }
    SequenceLabels& sequence() { return sequence_; }
    CompletionBoxes& completion() { return completion_; }
    EntryLines& entry() { return entry_; }
    CardPanel& card() { return card_; }

private:
    MatchingPanel matching_;
    RestorationPanel restoration_;
    SequenceLabels sequence_;
    CompletionBoxes completion_;
    EntryLines entry_;
    CardPanel card_;
    TaskViews views_;
};
