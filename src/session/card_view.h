// The registration card: class number and letter, the pupil list or the typed name field.
// The main window draws it; the null view serves tests and the kit.
#pragma once
#include "core/text.h"
#include <vector>

// What the card shows when it is drawn.
struct CardFields {
    // Registration by class list: the pupil list instead of the name field,
    // and the class panels show the chosen class with their arrows disabled.
    bool classLists = false;
    int classNumber = 0;        // 0: the panel starts empty
    Text classLetter;           // empty: no letter
    std::vector<Text> pupils;   // the list's lines, with class lists
};

class CardView {
public:
    virtual ~CardView() = default;
    // Draws the card art into the task area and puts its fields at the art's
    // anchors, empty; the name field gets the focus.
    virtual void showCard(const CardFields& fields) = 0;
    // Hides every control of the view (a new task, the end of a run).
    virtual void hideControls() = 0;
};

class NullCardView : public CardView {
public:
    void showCard(const CardFields&) override {}
    void hideControls() override {}
};
