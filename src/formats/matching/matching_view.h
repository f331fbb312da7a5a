// Matching tasks: the letter boxes over the concept windows and the
// counterparts window "Відповідники". The main window draws it; the null
// view serves tests and the kit.
#pragma once
#include "core/text.h"
#include "session/task_view.h"
#include <vector>

// One shown row of the counterparts window.
struct CounterpartRow {
    Text letter; // the row letter, "А".."Ж" (cp1251)
    Text text;   // the counterpart, mark-up or a picture name
};

enum class CounterpartsOpening {
    Gradual, // during a run: the window grows, then the letter boxes appear
    Review,  // a recorded run: shown at once, the boxes lowered and read-only
};

enum class LetterBoxLook {
    Empty,     // raised, no letter
    Chosen,    // lowered, the pupil's letter (in review also a box left empty)
    Corrected, // lowered, in 160, 160, 255: the correct letter shown by the program
};

class MatchingView : public TaskView {
public:
    // Opens the counterparts window with its rows and prepares one letter box
    // per concept window, each offering the row letters in row order.
    virtual void openCounterparts(const std::vector<CounterpartRow>& rows, int concepts,
                                  CounterpartsOpening opening) = 0;
    // Box of concept c (from 1) shows the letter of row (from 1; 0 none).
    virtual void setBoxLetter(int conceptIndex, int row, LetterBoxLook look) = 0;
    virtual void setArrowsEnabled(bool enabled) = 0;
    // given[j] (from 1): row j is the letter of some concept; shown bold and
    // underlined, the others bold.
    virtual void markGivenRows(const std::vector<bool>& given) = 0;
};

class NullMatchingView : public MatchingView {
public:
    void hideControls() override {}
    void openCounterparts(const std::vector<CounterpartRow>&, int, CounterpartsOpening) override {}
    void setBoxLetter(int, int, LetterBoxLook) override {}
    void setArrowsEnabled(bool) override {}
    void markGivenRows(const std::vector<bool>&) override {}
};
