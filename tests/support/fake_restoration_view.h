// The restoration view of scenario tests: keeps what the format asked it to show.
#pragma once
#include "formats/restoration/restoration_view.h"
#include <optional>
#include <vector>

// Drawings, closed-up gaps and wrong deletions are kept in call order for the current board, while
// the counters and pressed keys run on over all boards.
class FakeRestorationView : public NullRestorationView {
public:
    struct Drawn {
        GapPlace at;
        EntryGlyph glyph;
        SymbolColour colour;
    };
    struct ClosedUp {
        GapPlace at;
        int shift;
    };

    // Answers with whatever the scenario put in scaleShown.
    RestorationScale scale() const override { return scaleShown; }
    // A new board starts with empty drawing lists, so lastAt cannot find a symbol of the board
    // before; erased, pressed and the redraw counts are not reset.
    void showBoard(const RestorationBoard& b) override
    {
        board = b;
        drawn.clear();
        closedUp.clear();
        wrongDeletions.clear();
        ++boards;
    }
    void drawSymbol(const GapPlace& at, const EntryGlyph& glyph, SymbolColour colour) override
    {
        drawn.push_back({at, glyph, colour});
    }
    // Only counts: the drawn entry stays, so lastAt still returns the symbol after its gap was
    // erased.
    void eraseGap(const GapPlace&) override { ++erased; }
    void closeUp(const GapPlace& at, int shift) override { closedUp.push_back({at, shift}); }
    void markWrongDeletion(const GapPlace& at) override { wrongDeletions.push_back(at); }
    void redrawKeyboard() override { ++keyboardRedraws; }
    void pressKey(int key) override { pressed.push_back(key); }
    void showPointer(const PointerPose& pose) override
    {
        pointer = pose;
        ++pointerFrames;
    }

    // What was drawn in the gap of this cell, last first.
    std::optional<Drawn> lastAt(int cell) const
    {
        // Walks from the newest drawing back and compares the cell alone.
        for (auto it = drawn.rbegin(); it != drawn.rend(); ++it)
            if (it->at.cell == cell) return *it;
        return std::nullopt;
    }

    RestorationScale scaleShown;
    RestorationBoard board;
    int boards = 0;
    std::vector<Drawn> drawn;
    int erased = 0;
    std::vector<ClosedUp> closedUp;
    std::vector<GapPlace> wrongDeletions;
    int keyboardRedraws = 0;
    std::vector<int> pressed;
    PointerPose pointer;
    int pointerFrames = 0;
};
