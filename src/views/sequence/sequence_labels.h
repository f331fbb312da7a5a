// The number labels beside the windows of a sequence task: 1 at the first
// window's top, 2 at the second's, ... in teal bold "Comic Sans MS".
#pragma once
#include "formats/sequence/sequence_view.h"
#include "session/run_state.h"
#include "views/view_context.h"

#include <array>

class CaptionLabel;

class SequenceLabels : public SequenceView {
public:
    explicit SequenceLabels(ViewContext& context) : context_(context) {}

    void hideControls() override;
    void showNumberLabels(int count) override;

    // The label of window k (1-based), for tests; null before it is first shown.
    CaptionLabel* label(int k) const;
    int shownCount() const { return shown_; }

private:
    CaptionLabel* labelFor(int k);

    ViewContext& context_;
    std::array<CaptionLabel*, kMaxWindows + 1> labels_{};
    int shown_ = 0;
};
