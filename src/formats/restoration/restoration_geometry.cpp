/*
 * Turns a scale and a board into the pixel boxes of the text area, its cells and the symbol keys,
 * and into the pointer's stops and pace. The constructor fixes the area, the keyboard's origin and
 * the list of keys present; the other methods compute from these and change nothing. A key number
 * leads through positionOfKey to a layout position, and from there to a box or a symbol.
 */
#include "formats/restoration/restoration_geometry.h"
#include "core/rounding.h"
#include "session/pupil_act.h"
#include <algorithm>
#include <numbers>

namespace {

constexpr int kLayoutKeys = 18;
constexpr int kKeysPerRow = 6;

} // namespace

RestorationGeometry::RestorationGeometry(const RestorationScale& scale, const RestorationBoard& board)
    : scale_(scale), layout_(board.layout), extraKeys_(board.extraKeys)
{
    area_.width = scaled(385);
    area_.height = scaled(310);
    area_.top = R(25 * scale_.sy);
    area_.left = std::max(0, (R(385 * scale_.sx) - area_.width) / 2);

    int lastColumn = 0;
    bool rowHasKeys[3] = {false, false, false};
    // Layout index 0 is not read; positions 1 to 18 fill three rows of six. If only positions 2
    // and 5 hold symbols, they become keys 1 and 2.
    for (int i = 1; i <= kLayoutKeys; ++i) {
        if (layout_[static_cast<std::size_t>(i)] == '_') continue;
        positions_.push_back(i);
        lastColumn = std::max(lastColumn, (i - 1) % kKeysPerRow + 1);
        rowHasKeys[(i - 1) / kKeysPerRow] = true;
    }
    // At s = 1, six columns give 360 pixels with the extra keys and 297 without.
    width_ = R((lastColumn + (extraKeys_ ? 2.0 : 0.6)) * 45 * scale_.s);
    x0_ = scale_.taskAreaWidth / 2 - width_ / 2 + scaled(15);
    y0_ = R(60 * scale_.sy) + area_.height + scaled(11);
    // The deletion key reaches down beside the third row, so the extra keys call for three rows
    // whatever the layout holds.
    rows_ = extraKeys_ ? 3 : static_cast<int>(std::count(std::begin(rowHasKeys), std::end(rowHasKeys), true));
}

int RestorationGeometry::scaled(double design) const { return R(design * scale_.s); }

AreaRect RestorationGeometry::cellBox(int cell, int shift) const
{
    const int c = cellColumn(cell) - shift;
    const int r = cellRow(cell);
    return {area_.left + scaled(25 * c + 5), area_.top + scaled(47 * r + 24), scaled(24), scaled(40)};
}

AreaRect RestorationGeometry::keyboardPanel() const
{
    return {x0_ - scaled(15), y0_ - scaled(11), width_, scaled(47 * rows_ + 15)};
}

AreaRect RestorationGeometry::keyAtPosition(int position) const
{
    if (position < 1 || position > kLayoutKeys || layout_[static_cast<std::size_t>(position)] == '_') return {};
    const int c = (position - 1) % kKeysPerRow;
    const int r = (position - 1) / kKeysPerRow;
    // The gap between keys is 5 real pixels at any scale: column 2 at s = 1.5 starts at 120 + 10 =
    // 130, not at the 135 that scaling the whole pitch would give.
    return {x0_ + R(40 * c * scale_.s) + 5 * c, y0_ + R(40 * r * scale_.s) + 5 * r, scaled(40), scaled(40)};
}

int RestorationGeometry::positionOfKey(int number) const
{
    return number >= 1 && number <= keyCount() ? positions_[static_cast<std::size_t>(number - 1)] : 0;
}

AreaRect RestorationGeometry::key(int number) const
{
    if (number == kSpaceKey || number == kDeletionKey) {
        if (!extraKeys_) return {};
        const int top = number == kSpaceKey ? 10 : 90;
        const int left = x0_ + width_ - scaled(90);
        // Width and height are differences of rounded edges, so the right and bottom edges land
        // exactly on their own scaled positions.
        return {left, y0_ + scaled(top), x0_ + width_ - scaled(30) - left, scaled(top + 35) - scaled(top)};
    }
    return keyAtPosition(positionOfKey(number));
}

unsigned char RestorationGeometry::symbolOfKey(int number) const
{
    if (number == kSpaceKey) return extraKeys_ ? ' ' : 0;
    if (number == kDeletionKey) return extraKeys_ ? kDeletionSymbol : 0;
    const int position = positionOfKey(number);
    return position == 0 ? 0 : layout_[static_cast<std::size_t>(position)];
}

int RestorationGeometry::keyAt(int x, int y) const
{
    // A missing extra key has an empty box, which contains no point, so it needs no test of its
    // own.
    for (int n = 1; n <= keyCount(); ++n)
        if (key(n).contains(x, y)) return n;
    for (int n : {kSpaceKey, kDeletionKey})
        if (key(n).contains(x, y)) return n;
    return 0;
}

int RestorationGeometry::targetX(int cell, int shift) const
{
    return scaled(25 * (cellColumn(cell) - shift) + 5) + area_.left;
}

// Measured from the top of the task area, unlike targetX, which adds the text area's offset: the
// 49 is its 25 plus the 24 above a cell's box.
int RestorationGeometry::targetY(int cell) const { return scaled(47 * cellRow(cell) + 49); }

PointerPace pointerPace(int speed, double s)
{
    // At least one pixel, or the pointer would stand still at small scales: at s = 0.5 the half
    // rounds to 0.
    const int fine = std::max(1, R(s));
    switch (speed) {
    case 0: return {0, 1, 0};
    case 1: return {std::max(1, R(3 * s)), 1, std::numbers::pi / 32};
    case 2: return {fine, 1, std::numbers::pi / 64};
    // Same step as speed 2 but on a 20 ms timer, so a higher speed number means a slower pointer.
    default: return {fine, 20, std::numbers::pi / 64};
    }
}
