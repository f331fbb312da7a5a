/*
 * Builds the picture of one restoration task in layers of equal size: background_ has the framed
 * area without symbols or keys, clean_ adds cells, entries and keys, and picture_ adds the
 * pointer. showBoard makes all of them for a new board and has to run first; until then the public
 * drawing calls return an empty rectangle. Later edits paint on clean_ and hand the changed
 * rectangle to commit, which copies it to picture_ and restores the pointer on top. Erasing a
 * symbol copies background_ back over it, and moving the pointer copies clean_ back.
 */
#include "presentation/restoration_picture.h"
#include "core/cp1251.h"
#include "core/files.h"
#include "core/rounding.h"
#include "platform/font_catalogue.h"
#include "platform/picture_library.h"
#include "platform/symbol_encoding.h"
#include "presentation/colour_theme.h"
#include "presentation/theme_texture.h"
#include "session/pupil_act.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

const QColor kNavy(0, 0, 128);
const QColor kAqua(0, 255, 255);
const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);
const QColor kMaroon(128, 0, 0);
const QColor kKeyLight(200, 150, 240);
const QColor kKeyMiddle(50, 80, 190);

constexpr unsigned char kGapMark = 133; // "…"
constexpr unsigned char kArrowCode = 172; // the symbol face's left arrow

// drawCell moves these marks 5 design pixels to the left, towards the symbol before them, when
// they stand on the normal line.
bool punctuation(unsigned char c) { return c == '.' || c == ',' || c == ':' || c == ';' || c == '!'; }

// The length 1 is passed because a single character has no terminating zero after it.
QString textOf(char32_t ch) { return QString::fromUcs4(&ch, 1); }

// The pointer's colours by work mode: the wand of a hint run is blue, of
// training green, of control work navy, of credit maroon, of monitoring purple.
QColor pointerColour(TWorkMode mode)
{
    switch (mode) {
    case TWorkMode::Hint: return {0, 120, 255};
    case TWorkMode::Training: return {0, 160, 0};
    case TWorkMode::ControlWork: return {0, 0, 128};
    case TWorkMode::Credit: return {128, 0, 0};
    case TWorkMode::Monitoring: return {128, 0, 128};
    }
    return {0, 0, 0};
}

} // namespace

// The offset is added to the glyph's top on the normal line, so a negative one raises it. Code
// 164, for example, becomes symbol-face byte 97 drawn 6 design pixels higher, while a code without
// a case keeps its cp1251 character in Courier at offset 0.
SymbolFace symbolFaceOf(unsigned char code, bool inGrid)
{
    const auto symbol = [](unsigned char drawn, int a) { return SymbolFace{true, symbolToUnicode(drawn), a}; };
    const auto courier = [](unsigned char drawn, int a) { return SymbolFace{false, cp1251::toUnicode(drawn), a}; };
    switch (code) {
    case 96: return courier(180, 0);
    case 126: return courier(165, 0);
    case 149: return symbol(165, -6);
    case 161: return symbol(163, -5);
    case 162: return symbol(179, -5);
    case 164: return symbol(97, -6);
    case 166: return symbol(185, -5);
    case 176: return symbol(98, -3);
    case 182: return symbol(112, -6);
    case 183: return courier(183, -3);
    case 187: return symbol(172, 0);
    // Outside the grid, 123 and 125 leave the switch and are drawn as ordinary braces, so keys and
    // entered symbols differ here from the printed text.
    case 123:
        if (inGrid) return symbol(187, -5);
        break;
    case 125:
        if (inGrid) return symbol(177, -5);
        break;
    default: break;
    }
    return courier(code, 0);
}

QColor symbolColour(SymbolColour colour)
{
    switch (colour) {
    case SymbolColour::Green: return {0, 128, 0};
    case SymbolColour::Red: return kRed;
    case SymbolColour::Navy: return kNavy;
    case SymbolColour::Blue: return kBlue;
    }
    return kNavy;
}

// Only a reference to the catalogue is kept, so it must outlive this object. The tile is cut once
// and repeated over the key faces by drawKey.
RestorationPicture::RestorationPicture(const FontCatalogue& fonts, const PictureList& pictures) : fonts_(fonts)
{
    keyTile_ = pieceOf(pictures, pictures::kKeyFaceTile).copy(0, 0, 40, 40);
}

void RestorationPicture::showBoard(const RestorationLook& look, const RestorationScale& scale,
                                   const RestorationBoard& board)
{
    // The geometry comes before any drawing because every rectangle below is asked of it; board_
    // is kept for drawCell, which reads the cells again when a row closes up.
    board_ = board;
    geometry_.emplace(scale, board_);
    const RestorationGeometry& g = *geometry_;
    // Painting on this image leaves the caller's taskArea unchanged, since QImage detaches a
    // shared copy on writing.
    background_ = look.taskArea.convertToFormat(QImage::Format_RGB32);
    const QRect area = toQt(g.textArea());
    {
        // The painter lives in its own block so that it has finished before background_ is copied
        // into the next layer.
        QPainter p(&background_);
        // The same rectangle serves as target and source, so the answers background must be laid
        // out in task-area coordinates.
        if (look.areaBackground) p.drawImage(area, *look.areaBackground, area);
        if (!board.picture.empty() && !look.testFolder.empty()) {
            // A picture that is not found or cannot be loaded is passed over, leaving the area as
            // painted so far. A loaded one is stretched to the text area without keeping its
            // proportions.
            if (const auto file = files::findIgnoringCase(look.testFolder, board.picture)) {
                const QImage shown(QString::fromStdString(file->string()));
                if (!shown.isNull()) p.drawImage(area, shown);
            }
        }
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor::fromRgb(kFrameColour), 2));
        p.setBrush(Qt::NoBrush);
        // A pen 2 wide reaches 1 pixel to each side of its path, so the inset of 1 keeps the frame
        // within the text area.
        p.drawRoundedRect(QRectF(area).adjusted(1, 1, -1, -1), 8, 8);
        // A board without keys (a reviewed task) has no keyboard to stand on.
        if (look.keyboardPanel && look.keyboardPanel->shown && g.keyboardRows() > 0) {
            const QRect panel = toQt(g.keyboardPanel());
            const QImage face = themeTexture(panel.size(), *look.keyboardPanel);
            QPainterPath rounded;
            rounded.addRoundedRect(QRectF(panel), 10, 10);
            p.setClipPath(rounded);
            p.drawImage(panel.topLeft(), face);
        }
    }
    clean_ = background_;
    // Cells are numbered from 1. picture_ is copied after this loop so that it starts with the
    // symbols already in it.
    for (int cell = 1; cell <= kGridCells; ++cell) drawCell(clean_, cell, 0);
    picture_ = clean_;
    // The new layers hold no pointer yet; with the flag still set, the next showPointer would
    // restore a rectangle left from the former board.
    pointerShown_ = false;
    // The key images must be ready before redrawKeyboard, which merely copies them.
    prepareKeys();
    redrawKeyboard();
}

// The strip of one grid row, from 10 design pixels above its box so that raised symbols are
// included. It stays 2 pixels clear of each side of the text area, which spares the frame when
// closeUp wipes it.
QRect RestorationPicture::rowBand(int cell) const
{
    const RestorationGeometry& g = *geometry_;
    const AreaRect box = g.cellBox(cell);
    const AreaRect area = g.textArea();
    const int top = box.top - g.scaled(10);
    return QRect(area.left + 2, top, area.width - 4, g.scaled(57));
}

void RestorationPicture::drawGlyph(QImage& target, QPoint at, unsigned char code, bool inGrid, int points, bool bold,
                                   const QColor& colour)
{
    const SymbolFace face = symbolFaceOf(code, inGrid);
    QFont font = face.symbolFont ? QFont(fonts_.symbolFamilyFor(face.character)) : fonts_.font("Courier New", points, bold);
    if (face.symbolFont) {
        // The catalogue gives just a family name for the symbol face, so size and weight are set
        // here; the Courier font gets both in the call above.
        font.setPixelSize(FontCatalogue::pixelsOfPoints(points));
        font.setBold(bold);
    }
    QPainter p(&target);
    p.setFont(font);
    p.setPen(colour);
    const QFontMetrics m(font);
    // The point given is the top left corner of the text line, not its baseline. The generous box
    // and TextDontClip keep wide or tall glyphs whole.
    p.drawText(QRect(at, QSize(m.maxWidth() * 2, m.height() * 2)), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
               textOf(face.character));
}

void RestorationPicture::drawCell(QImage& target, int cell, int shift)
{
    const RestorationGeometry& g = *geometry_;
    const unsigned char code = board_.cells[static_cast<std::size_t>(cell)];
    const int level = board_.levels[static_cast<std::size_t>(cell)];
    const AreaRect box = g.cellBox(cell, shift);
    // Gaps are handled before the picture test below, so a board with a picture still shows its
    // gap marks though its other cells are left out.
    if (code == kGapCell) {
        // The mark follows its level: 7 design pixels down at level 1, 10 up at level 2.
        const int dy = level == 1 ? g.scaled(7) : level == 2 ? -g.scaled(10) : 0;
        drawGlyph(target, {box.left, box.top + dy}, kGapMark, false, g.scaled(24), false, kBlue);
        return;
    }
    if (code == ' ' || code == 0 || !board_.picture.empty()) return;
    const int a = symbolFaceOf(code, true).offset;
    QPoint at(box.left, box.top + g.scaled(a));
    if (level == 0 && punctuation(code)) at.rx() -= g.scaled(5);
    // Levels 1 and 2 replace the position, so the punctuation shift does not reach them. With
    // offset -6, a level 1 symbol starts 2 design pixels right of the box and 13 - 6 = 7 below its
    // top, in 18 instead of 24 points.
    if (level == 1) at = {box.left + g.scaled(2), box.top + g.scaled(13 + a)};
    if (level == 2) at = {box.left + g.scaled(2), box.top - g.scaled(3 + a)};
    const int points = g.scaled(level == 0 ? 24 : 18);
    // The light copy goes first, one pixel up and left, so the navy one on top leaves it visible
    // as an edge.
    drawGlyph(target, at - QPoint(1, 1), code, true, points, true, kAqua);
    drawGlyph(target, at, code, true, points, true, kNavy);
}

// Puts back the empty background, from 10 design pixels above the box to about 2 below it.
// drawSymbol and eraseGap commit this same rectangle; a smaller one there would leave remains of
// the old symbol in picture_.
void RestorationPicture::clearCell(const GapPlace& at)
{
    const RestorationGeometry& g = *geometry_;
    const AreaRect box = g.cellBox(at.cell, at.shift);
    const QRect r(box.left, box.top - g.scaled(10), box.width + g.scaled(1), box.height + g.scaled(12));
    QPainter p(&clean_);
    p.drawImage(r.topLeft(), background_, r);
}

// Replaces whatever stands in the gap, so it can be called again for the same place with another
// symbol or colour. board_ is not changed: the entry exists just as pixels in the layers.
QRect RestorationPicture::drawSymbol(const GapPlace& at, const EntryGlyph& glyph, SymbolColour colour)
{
    if (!geometry_) return {};
    const RestorationGeometry& g = *geometry_;
    clearCell(at);
    const AreaRect box = g.cellBox(at.cell, at.shift);
    const int a = symbolFaceOf(glyph.symbol, false).offset;
    QPoint p(box.left, box.top + g.scaled(a));
    // The same level offsets as in drawCell, so an entry lines up with the printed symbols beside
    // it; the size comes from the glyph instead of the level.
    if (at.level == 1) p = {box.left + g.scaled(2), box.top + g.scaled(13 + a)};
    if (at.level == 2) p = {box.left + g.scaled(2), box.top - g.scaled(3 + a)};
    drawGlyph(clean_, p, glyph.symbol, false, g.scaled(glyph.points), true, symbolColour(colour));
    return commit(QRect(box.left, box.top - g.scaled(10), box.width + g.scaled(1), box.height + g.scaled(12)));
}

// Takes an entry back by clearing the cell and drawing the gap mark again, at the height drawCell
// gives it.
QRect RestorationPicture::eraseGap(const GapPlace& at)
{
    if (!geometry_) return {};
    const RestorationGeometry& g = *geometry_;
    clearCell(at);
    const AreaRect box = g.cellBox(at.cell, at.shift);
    const int dy = at.level == 1 ? g.scaled(7) : at.level == 2 ? -g.scaled(10) : 0;
    drawGlyph(clean_, {box.left, box.top + dy}, kGapMark, false, g.scaled(24), false, kBlue);
    return commit(QRect(box.left, box.top - g.scaled(10), box.width + g.scaled(1), box.height + g.scaled(12)));
}

// Removes the gap's place from its row: everything from the gap to the row's end is wiped, then
// the cells after it are drawn again moved by shift. They come from board_, so a later gap in the
// row shows its mark and not an entry.
QRect RestorationPicture::closeUp(const GapPlace& at, int shift)
{
    if (!geometry_) return {};
    const RestorationGeometry& g = *geometry_;
    QRect band = rowBand(at.cell);
    // setLeft moves the left edge alone; the right one stays, and what precedes the gap is
    // untouched.
    band.setLeft(g.cellBox(at.cell, at.shift).left);
    {
        QPainter p(&clean_);
        p.drawImage(band.topLeft(), background_, band);
    }
    const int row = cellRow(at.cell);
    // Rows and columns count from 0 but cells from 1, hence the last + 1: row 0, column 3 is cell
    // 4.
    for (int c = cellColumn(at.cell) + 1; c < kGridColumns; ++c) drawCell(clean_, row * kGridColumns + c + 1, shift);
    return commit(band);
}

// Draws a red arrow pointing left under the cell, on top of what is there; nothing is cleared
// first.
QRect RestorationPicture::markWrongDeletion(const GapPlace& at)
{
    if (!geometry_) return {};
    const RestorationGeometry& g = *geometry_;
    const AreaRect box = g.cellBox(at.cell, at.shift);
    const int y = box.top + box.height + g.scaled(2);
    const int left = box.left + g.scaled(3), right = box.left + g.scaled(21);
    {
        QPainter p(&clean_);
        p.setRenderHint(QPainter::Antialiasing);
        // The lower limit keeps the line one pixel wide when a small scale would round it to 0.
        p.setPen(QPen(kRed, std::max(1, g.scaled(2))));
        p.drawLine(left, y, right, y);
        const int head = g.scaled(4);
        p.drawLine(left, y, left + head, y - head);
        p.drawLine(left, y, left + head, y + head);
    }
    // The arrow head reaches 4 design pixels above and below the line; 6 each way leaves room for
    // the pen and its smoothed edge.
    return commit(QRect(left - 2, y - g.scaled(6), right - left + 4, g.scaled(12)));
}

// Paints a key from back to front: a maroon rim one pixel larger than the key, the tiled face
// clipped to round corners, then the glyph. A pressed key moves face and glyph by one pixel right
// and down while the rim stays. A key with an empty rectangle is skipped.
void RestorationPicture::drawKey(QImage& target, int key, bool pressed)
{
    const RestorationGeometry& g = *geometry_;
    const QRect r = toQt(g.key(key));
    if (r.isEmpty()) return;
    QPainter p(&target);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kMaroon);
    p.drawRoundedRect(QRectF(r.adjusted(-1, -1, 1, 1)), 7.5, 7.5);
    const QRect face = r.translated(pressed ? QPoint(1, 1) : QPoint(0, 0));
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(face), 7.5, 7.5);
    p.setClipPath(rounded);
    // Whole tiles are laid even where they pass the key's edge; the clip path cuts them off.
    for (int y = 0; y < face.height(); y += keyTile_.height())
        for (int x = 0; x < face.width(); x += keyTile_.width()) p.drawImage(face.topLeft() + QPoint(x, y), keyTile_);
    // drawGlyph opens its own painter on the same image, and Qt allows one active painter for each
    // image at a time.
    p.end();
    if (key == kSpaceKey) return;
    // The deletion key has its own symbol and is not looked up in the geometry's key table.
    const unsigned char code = key == kDeletionKey ? kDeletionSymbol : g.symbolOfKey(key);
    const SymbolFace sf = symbolFaceOf(code, false);
    QPoint base(g.scaled(7), g.scaled(1));
    QPoint second(4, 3), third(2, 1);
    if (sf.symbolFont) {
        const char32_t arrow = symbolToUnicode(kArrowCode);
        base = sf.character == arrow                  ? QPoint(g.scaled(11), -g.scaled(9))
               : sf.character == symbolToUnicode(165) ? QPoint(g.scaled(7), -g.scaled(5))
                                                      : QPoint(g.scaled(8), -g.scaled(5));
        second = {2, 2};
        third = {1, 1};
    }
    // The key's own box holds its glyph: the face font's ascent starts lower
    // than the old symbol face's, so the raised starts stay inside the key.
    base.setY(std::max(base.y(), -g.scaled(2)));
    if (key == kDeletionKey) base.setY(std::max(base.y(), -g.scaled(6)));
    const QPoint at = face.topLeft() + base;
    const int points = g.scaled(24);
    // Three passes give the raised look: light at the start, navy furthest to the lower right, the
    // middle tone between them and on top.
    drawGlyph(target, at, code, false, points, true, kKeyLight);
    drawGlyph(target, at + second, code, false, points, true, kNavy);
    drawGlyph(target, at + third, code, false, points, true, kKeyMiddle);
}

// prepareKeys cuts keyboard_ with this rectangle and redrawKeyboard puts it back with it, so both
// must get the same result. The margins take in the rim and the shifted face of a pressed key.
QRect RestorationPicture::keyboardRect() const
{
    const RestorationGeometry& g = *geometry_;
    QRect all;
    for (int n = 1; n <= g.keyCount(); ++n) all = all.united(toQt(g.key(n)));
    for (int n : {kSpaceKey, kDeletionKey}) all = all.united(toQt(g.key(n)));
    return all.adjusted(-2, -2, 3, 3).intersected(background_.rect());
}

// The keys are drawn once per task, loose and pressed; a redraw copies them.
void RestorationPicture::prepareKeys()
{
    const RestorationGeometry& g = *geometry_;
    const QRect all = keyboardRect();
    QImage canvas = background_;
    std::vector<int> keys;
    for (int n = 1; n <= g.keyCount(); ++n) keys.push_back(n);
    // The space and deletion keys are drawn just for boards that ask for them; keyboardRect counts
    // them either way.
    if (board_.extraKeys) keys.insert(keys.end(), {kSpaceKey, kDeletionKey});
    for (int n : keys) drawKey(canvas, n, false);
    keyboard_ = canvas.copy(all);
    // Key images of the former board must not remain, as its keys may have had other places and
    // symbols.
    pressedKeys_.clear();
    for (int n : keys) {
        // One pixel more on the right and bottom holds the shifted face, so the piece fully covers
        // the loose key below it.
        const QRect r = toQt(g.key(n)).adjusted(-1, -1, 2, 2);
        QImage pressed = background_;
        drawKey(pressed, n, true);
        pressedKeys_[n] = {r.topLeft(), pressed.copy(r)};
    }
}

// The loose keyboard is copied back first, which releases a key pressed earlier without having to
// remember it. A number that has no prepared image leaves all keys loose.
QRect RestorationPicture::redrawKeyboard(int pressedKey)
{
    if (!geometry_) return {};
    const QRect all = keyboardRect();
    {
        QPainter p(&clean_);
        p.drawImage(all.topLeft(), keyboard_);
        if (const auto it = pressedKeys_.find(pressedKey); it != pressedKeys_.end())
            p.drawImage(it->second.first, it->second.second);
    }
    return commit(all);
}

void RestorationPicture::drawPointerSprite(QImage& target, const PointerPose& pose) const
{
    const RestorationGeometry& g = *geometry_;
    const double w = g.pointerWidth(), h = g.pointerHeight();
    QPainter p(&target);
    p.setRenderHint(QPainter::Antialiasing);
    // From here on the coordinates are those of the pointer's own box, and shapes are fractions of
    // its width and height.
    p.translate(pose.x, pose.y);
    const QColor colour = pointerColour(pose.mode);
    // The tip points down at the gap and stops above the symbol drawn in it.
    QPolygonF tip;
    tip << QPointF(w * 0.5, h * 0.7) << QPointF(w * 0.24, h * 0.48) << QPointF(w * 0.76, h * 0.48);
    p.setPen(QPen(colour.darker(150), 1));
    p.setBrush(colour);
    p.drawPolygon(tip);
    p.drawRect(QRectF(w * 0.44, h * 0.36, w * 0.12, h * 0.13));
    // A star that turns as the pointer travels and breathes with the frames.
    const double pulse = 0.85 + 0.15 * std::sin(pose.frame * 2 * M_PI / kPointerFrames);
    const double outer = w * 0.46 * pulse, inner = outer * 0.45;
    QPolygonF star;
    // Ten corners, 36 degrees apart, alternate between the outer and inner radius and make five
    // points. Subtracting a quarter turn sets the first one straight up at angle 0.
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 == 0 ? outer : inner;
        const double a = pose.angle + i * M_PI / 5 - M_PI / 2;
        star << QPointF(w * 0.5 + r * std::cos(a), h * 0.2 + r * std::sin(a));
    }
    p.setBrush(QColor(255, 220, 0));
    p.drawPolygon(star);
}

QRect RestorationPicture::showPointer(const PointerPose& pose)
{
    if (!geometry_) return {};
    const RestorationGeometry& g = *geometry_;
    QRect changed;
    // The old place is restored before the new sprite is drawn; the other way round, overlapping
    // positions would wipe part of the new one.
    if (pointerShown_) {
        QPainter p(&picture_);
        p.drawImage(pointerRect_.topLeft(), clean_, pointerRect_);
        changed = pointerRect_;
    }
    pointerRect_ = QRect(pose.x, pose.y, g.pointerWidth(), g.pointerHeight()).intersected(picture_.rect());
    pointerShown_ = true;
    // commit needs the pose to draw the pointer again when something changes beneath it.
    lastPose_ = pose;
    drawPointerSprite(picture_, pose);
    // Old and new place together, so a caller that repaints just this rectangle also removes the
    // pointer from where it was.
    return changed.united(pointerRect_);
}

// Brings a change from clean_ into picture_ and returns what has to be repainted, which grows by
// the pointer's rectangle when the two overlap.
QRect RestorationPicture::commit(const QRect& changed)
{
    const QRect r = changed.intersected(clean_.rect());
    {
        QPainter p(&picture_);
        p.drawImage(r.topLeft(), clean_, r);
    }
    if (pointerShown_ && r.intersects(pointerRect_)) {
        QPainter p(&picture_);
        // The whole pointer area is reset, not just the overlap: drawing the sprite over its own
        // remains would thicken its smoothed edges.
        p.drawImage(pointerRect_.topLeft(), clean_, pointerRect_);
        // Ended here because drawPointerSprite opens another painter on picture_.
        p.end();
        drawPointerSprite(picture_, lastPose_);
        return r.united(pointerRect_);
    }
    return r;
}
