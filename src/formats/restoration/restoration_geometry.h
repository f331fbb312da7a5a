// Where the parts of a restoration task lie in the task area: the text area
// with its 6 x 15 cells, the symbol keyboard with its extra keys, and the
// pointer's targets. Whole pixels, rounded halves to even, so the format
// and the view agree to the pixel.
#pragma once
#include "formats/restoration/restoration_view.h"

constexpr int kGridColumns = 15;
constexpr int kGridRows = 6;
constexpr int kGridCells = kGridColumns * kGridRows;
constexpr unsigned char kGapCell = 20;
constexpr unsigned char kDeletionSymbol = 187;
constexpr unsigned char kSkipSymbol = 152;  // entered by the skip button; never expected
// The pointer's animation cycles through this many frames.
constexpr int kPointerFrames = 21;

struct AreaRect {
    int left = 0, top = 0, width = 0, height = 0;
    bool contains(int x, int y) const { return x >= left && x < left + width && y >= top && y < top + height; }
    bool empty() const { return width <= 0 || height <= 0; }
    bool operator==(const AreaRect&) const = default;
};

inline int cellColumn(int cell) { return (cell - 1) % kGridColumns; }
inline int cellRow(int cell) { return (cell - 1) / kGridColumns; }

class RestorationGeometry {
public:
    RestorationGeometry(const RestorationScale& scale, const RestorationBoard& board);

    const RestorationScale& scale() const { return scale_; }
    int scaled(double design) const;   // round(design * s)

    // The framed text area, in task-area pixels.
    AreaRect textArea() const { return area_; }
    // A cell's 24 x 40 box, `shift` cells left of its grid place, in task-area pixels.
    AreaRect cellBox(int cell, int shift = 0) const;

    // The keyboard: its width W, origin and rows; the key of a layout
    // position (empty where the layout has none).
    int keyboardWidth() const { return width_; }
    int keyboardLeft() const { return x0_; }
    int keyboardTop() const { return y0_; }
    int keyboardRows() const { return rows_; }
    // The panel behind the keys, when the theme paints one.
    AreaRect keyboardPanel() const;
    AreaRect keyAtPosition(int position) const;
    // Keys by number (1, 2, ... in layout order, or kSpaceKey / kDeletionKey).
    AreaRect key(int number) const;
    int keyCount() const { return static_cast<int>(positions_.size()); }
    int positionOfKey(int number) const;
    unsigned char symbolOfKey(int number) const;
    // The key under a point of the task area; 0 for none.
    int keyAt(int x, int y) const;

    // The pointer's stop above a gap's cell with the row's shift: its x and
    // its y (the pointer is drawn 24 s above it).
    int targetX(int cell, int shift) const;
    int targetY(int cell) const;
    int pointerTop(int cell) const { return targetY(cell) - scaled(24); }
    int pointerWidth() const { return scaled(24); }
    int pointerHeight() const { return scaled(40); }

private:
    RestorationScale scale_;
    std::array<unsigned char, 19> layout_{};
    bool extraKeys_ = false;
    AreaRect area_;
    int width_ = 0, x0_ = 0, y0_ = 0, rows_ = 0;
    std::vector<int> positions_;  // layout positions of keys 1, 2, ...
};

// How the pointer moves at a speed 0..3: pixels per tick, the timer's
// interval and the turn per tick.
struct PointerPace {
    int step = 0;
    int intervalMs = 1;
    double turn = 0;
};
PointerPace pointerPace(int speed, double s);
