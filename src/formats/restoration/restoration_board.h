// The restoration task as its format and view see it: the grid line and the
// keyboard line read into cells, levels and gaps; how an entered symbol is
// drawn; and the gaps an entered text has reached, for review and for the
// time-out.
#pragma once
#include "content/test_task.h"
#include "formats/restoration/restoration_view.h"
#include <vector>

RestorationBoard restorationBoard(const TTestTask& task);

// A symbol as drawn into a gap: a space becomes a visible "_" (at 22
// points) when drawn red or in the hint blink; lowered and raised gaps take
// the smaller size.
EntryGlyph entryGlyph(unsigned char symbol, int level, bool visibleSpace);

// The answer record's character of an entered symbol: "_" for a space, "«"
// for the deletion symbol.
unsigned char recordCharacter(unsigned char symbol);

// The closing-up shift: the cells right of an entered deletion move one
// cell left, and the count holds for the row of the last closing-up only.
struct RowShift {
    int count = 0;
    int row = -1;
    int of(int r) const { return r == row ? count : 0; }
    void closeUp(int r)
    {
        if (r != row) count = 0, row = r;
        ++count;
    }
};

// One gap's final entry, replayed from the entered text.
struct ReplayedGap {
    int gap = 0;                 // index into board.gaps
    unsigned char symbol = 0;
    bool correct = false;
    bool afterHint = false;      // hint mode: right only after the symbol was shown
    GapPlace place;
    bool closesUp = false;       // a deletion that closed the row up
};

struct Replay {
    std::vector<ReplayedGap> gaps;  // the gaps passed, in order
    int touched = 0;                // gaps booked as items (a hinted gap counts once entered)
};

// Replays the entered symbols (in entry order) over the gaps: in hint mode a
// wrong symbol keeps its gap open until the right one comes.
Replay replayEntries(const RestorationBoard& board, const Text& entered, bool hintMode);
