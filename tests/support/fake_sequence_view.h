// The sequence view of scenario tests: keeps what the format asked it to show.
#pragma once
#include "formats/sequence/sequence_view.h"

class FakeSequenceView : public NullSequenceView {
public:
    void hideControls() override { labels = 0; }
    void showNumberLabels(int count) override { labels = count; }

    int labels = 0; // number labels shown
};
