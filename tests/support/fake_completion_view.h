// The completion view of scenario tests: keeps what the format asked it to show.
#pragma once
#include "formats/completion/completion_view.h"
#include <map>

class FakeCompletionView : public NullCompletionView {
public:
    void hideControls() override
    {
        boxes.clear();
        shown.clear();
        colours.clear();
        locked = false;
    }
    void showPassage(const Text& text, const std::vector<FillInBox>& placed, bool tall) override
    {
        hideControls();
        passage = text;
        boxes = placed;
        tallWindow = tall;
        for (std::size_t k = 0; k < placed.size(); ++k) shown[static_cast<int>(k) + 1] = placed[k].shown;
    }
    void showInBox(int box, const Text& text) override { shown[box] = text; }
    void colourBox(int box, FillInColour colour) override
    {
        colours[box] = colour;
        coloursDrawn.emplace_back(box, colour);
    }
    void lockBoxes() override { locked = true; }

    FillInColour colourOf(int box) const
    {
        const auto it = colours.find(box);
        return it == colours.end() ? FillInColour::Plain : it->second;
    }

    Text passage;
    std::vector<FillInBox> boxes; // [0] is box 1
    bool tallWindow = false;
    std::map<int, Text> shown;    // what box k shows
    std::map<int, FillInColour> colours;
    // Every colour given, in order (the boxes of the next task start plain).
    std::vector<std::pair<int, FillInColour>> coloursDrawn;
    bool coloured(int box, FillInColour colour) const
    {
        for (const auto& [b, c] : coloursDrawn)
            if (b == box && c == colour) return true;
        return false;
    }
    bool locked = false;
};
