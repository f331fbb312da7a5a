// The card view of scenario tests: keeps what the engine asked it to show.
#pragma once
#include "session/card_view.h"

class FakeCardView : public NullCardView {
public:
    void showCard(const CardFields& f) override
    {
        fields = f;
        shown = true;
        ++timesShown;
    }
    void hideControls() override { shown = false; }

    CardFields fields;
    bool shown = false;
    int timesShown = 0;
};
