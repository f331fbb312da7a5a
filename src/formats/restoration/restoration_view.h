// Restoration tasks: the text grid or picture with its gaps, the symbol keyboard and the travelling pointer.
// The main window draws it; the null view serves tests and the kit.
#pragma once
#include "content/test_settings.h"
#include "core/text.h"
#include "session/task_view.h"
#include <array>
#include <vector>

// The scale of the task area the format lays the grid, keys and pointer out
// in: the main window's factors over the 800 x 600 design and the width of
// the task area in pixels.
struct RestorationScale {
    double s = 1, sx = 1, sy = 1;
    int taskAreaWidth = 385;
};

// One gap of the grid, in gap order.
struct RestorationGap {
    int cell = 0;                 // 1..90, row by row
    unsigned char expected = 0;   // the symbol that belongs there
    int level = 0;                // 0 normal line, 1 lowered, 2 raised
};

// What a restoration task shows: the grid (or the picture in its place), the
// gaps and the keyboard.
struct RestorationBoard {
    std::array<unsigned char, 91> cells{};  // [1..90]; a gap cell holds code 20
    std::array<int, 91> levels{};           // [1..90]: 0, 1 or 2
    bool deletionInPlace = true;            // "+": an entered deletion symbol is drawn like any symbol
    std::vector<RestorationGap> gaps;
    Text picture;                           // the task's picture file name, or empty for the grid
    std::array<unsigned char, 19> layout{}; // [1..18] key symbols; '_' no key
    bool extraKeys = false;                 // the space and deletion keys are offered
};

// Where an entered symbol stands: its gap's cell, moved left by the
// closing-up shift of its row at the time.
struct GapPlace {
    int cell = 0;
    int shift = 0;
    int level = 0;
};

enum class SymbolColour { Green, Red, Navy, Blue };

// A symbol as drawn into a gap: the character (a space drawn visibly
// becomes "_") and its size in points at the design scale.
struct EntryGlyph {
    unsigned char symbol = ' ';
    int points = 24;
};

// The pointer on screen: its top-left corner in task-area pixels, how far it
// has turned (radians) and its animation frame 0..20; the work mode picks
// its artwork.
struct PointerPose {
    int x = 0, y = 0;
    double angle = 0;
    int frame = 0;
    TWorkMode mode = TWorkMode::Training;
};

class RestorationView : public TaskView {
public:

    virtual RestorationScale scale() const = 0;
    // The framed text area with the grid or the picture, the gap marks and
    // the keyboard with no key pressed.
    virtual void showBoard(const RestorationBoard& board) = 0;
    // A symbol in a gap (an entry, a hint, the blink's drawn half).
    virtual void drawSymbol(const GapPlace& at, const EntryGlyph& glyph, SymbolColour colour) = 0;
    // The blink's erased half: the gap is empty again.
    virtual void eraseGap(const GapPlace& at) = 0;
    // Closing-up: the cells of the row right of the gap's cell now stand
    // `shift` cells left of their grid place; the gap itself is covered.
    virtual void closeUp(const GapPlace& at, int shift) = 0;
    // Training: a wrong deletion gets a small red arrow under its gap.
    virtual void markWrongDeletion(const GapPlace& at) = 0;
    // The keyboard drawn again with no key pressed.
    virtual void redrawKeyboard() = 0;
    // A key shown pressed (a key number from 1, kSpaceKey or kDeletionKey).
    virtual void pressKey(int key) = 0;
    virtual void showPointer(const PointerPose& pose) = 0;
};

class NullRestorationView : public RestorationView {
public:
    void hideControls() override {}
    RestorationScale scale() const override { return {}; }
    void showBoard(const RestorationBoard&) override {}
    void drawSymbol(const GapPlace&, const EntryGlyph&, SymbolColour) override {}
    void eraseGap(const GapPlace&) override {}
    void closeUp(const GapPlace&, int) override {}
    void markWrongDeletion(const GapPlace&) override {}
    void redrawKeyboard() override {}
    void pressKey(int) override {}
    void showPointer(const PointerPose&) override {}
};
