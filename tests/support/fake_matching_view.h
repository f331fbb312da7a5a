// The matching view of scenario tests: keeps what the format asked it to show.
#pragma once
#include "formats/matching/matching_view.h"
#include <map>
#include <optional>

class FakeMatchingView : public NullMatchingView {
public:
    struct Box {
        int row = 0;
        LetterBoxLook look = LetterBoxLook::Empty;
    };

    void hideControls() override { shown = false; }
    void openCounterparts(const std::vector<CounterpartRow>& r, int c, CounterpartsOpening o) override
    {
        rows = r;
        concepts = c;
        opening = o;
        shown = true;
        boxes.clear();
        ++openings;
    }
    void setBoxLetter(int conceptIndex, int row, LetterBoxLook look) override { boxes[conceptIndex] = {row, look}; }
    void setArrowsEnabled(bool enabled) override { arrowsEnabled = enabled; }
    void markGivenRows(const std::vector<bool>& g) override { given = g; }

    // The box of a concept as last set (an untouched box is empty).
    Box box(int conceptIndex) const
    {
        const auto it = boxes.find(conceptIndex);
        return it == boxes.end() ? Box{} : it->second;
    }

    bool shown = false;
    int openings = 0;
    std::vector<CounterpartRow> rows;
    int concepts = 0;
    std::optional<CounterpartsOpening> opening;
    std::map<int, Box> boxes;
    bool arrowsEnabled = false;
    std::vector<bool> given;
};
