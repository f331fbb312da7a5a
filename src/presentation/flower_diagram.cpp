/*
 * Draws the diagram window: a flower with one petal per task, a disc in its middle for the
 * results, and texts and the mode icon around it. Most drawing goes to layer_, at three times the
 * window's size, and ComposeDiagram reduces it together with the frame into composed_. White on
 * the layer stands for "nothing drawn", so a place is cleared by filling it white. setLook comes
 * first, then DrawFlower, then the marks and texts; several of these leave the call of
 * ComposeDiagram to the caller. SpinFrame and the reveal frames paint on composed_ itself, so the
 * next composition wipes what they drew.
 */
#include "presentation/flower_diagram.h"
#include "platform/qt_text.h"

#include "core/cp1251.h"
#include "core/rounding.h"
#include "platform/font_catalogue.h"
#include "presentation/card_frames.h"
#include "presentation/main_screen_look.h"
#include "presentation/mode_icons.h"
#include "presentation/raster_toolkit.h"
#include "presentation/triple_layer.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
// The flood fills of the petals and the disc stop at this colour, so no fill may use it.
constexpr QRgb kOutline = 0xFF404080;     // 64, 64, 128
constexpr QRgb kDiscStart = 0xFFFF80C0;   // 255, 128, 192
constexpr QRgb kCorrect = 0xFF40FF80;     // 64, 255, 128
constexpr QRgb kWrong = 0xFFFF8050;       // 255, 128, 80
constexpr QRgb kAttempt = 0xFFFFFF80;     // 255, 255, 128
constexpr QRgb kYellow = 0xFFFFFF00;
// The grade and the check mark keep their yellow inside a dark outline: the
// disc under them is green, orange or pink, on none of which yellow alone
// reads. The outline is not the petals' outline colour, which bounds fills.
constexpr QRgb kSignOutline = 0xFF000060; // 0, 0, 96
constexpr QRgb kScale = 0xFFDCDCDC;       // 220, 220, 220

QColor colour(QRgb rgb) { return QColor::fromRgb(rgb); }

const QString kCheckMark = QString(QChar(0x2713)); // ✓

QPen outlinePen(QRgb rgb, int width) { return QPen(colour(rgb), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// The polyline of one petal: from the centre out along one side, round the
// outer end in steps of 1/m, and back to the centre.
QPolygon petalOutline(const FlowerGeometry& g, double v)
{
    const double e = g.petalAngle();
    const int r = g.radius, m = g.halfWidth();
    const QPoint centre(R(g.cx), R(g.cy));
    const QPoint p1(R(g.cx + (r + 1) * std::cos(v - e / 2)), R(g.cy + (r + 1) * std::sin(v - e / 2)));
    const double p2x = g.cx + r * std::cos(v + e / 2), p2y = g.cy + r * std::sin(v + e / 2);
    const QPoint c(R((p1.x() + p2x) / 2), R((p1.y() + p2y) / 2));
    QPolygon outline;
    outline << centre << p1;
    // A step of 1/m radian moves about one pixel along the arc, which keeps it smooth; m = 0 would
    // divide by zero, and such a petal is just a line.
    if (m > 0)
        for (double a = v - kPi / 2; a <= v + kPi / 2; a += 1.0 / m)
            outline << QPoint(c.x() + R(m * std::cos(a)), c.y() + R(m * std::sin(a)));
    outline << centre;
    return outline;
}

// Both corner points belong to the box, and they may come in either order.
void fillBox(QImage& layer, QPoint from, QPoint to, QRgb fill)
{
    QPainter p(&layer);
    p.fillRect(QRect(from, to).normalized(), colour(fill));
}

bool isPercent(const Text& text) { return !text.empty() && text.back() == '%'; }

constexpr QRgb kStamp = 0xFF404040;       // 64, 64, 64
constexpr QRgb kStampLine = 0xFF402020;   // 64, 32, 32
constexpr QRgb kCream = 0xFFFFFFC8;       // 255, 255, 200
constexpr QRgb kCandidate = 0xFF640000;   // 100, 0, 0
// The line under the name: one pixel wide once reduced.
constexpr int kStampPen = 3;

} // namespace

// The line under a name whose cell starts at the point: straight and 2 pixels above the cell's
// bottom, or, when sorted is true, a zig-zag reaching 4 pixels below and above it. For a cell 320
// wide the step is 16, giving 19 points from x + 16 to x + 304. The step is at least 1, since a
// cell narrower than 20 would otherwise give 0 and a loop without end.
QPolygon stampLine(QPoint at, QSize cell, bool sorted)
{
    const int x = at.x(), w = cell.width(), b = at.y() + cell.height();
    QPolygon line;
    if (!sorted) {
        line << QPoint(x + w / 16, b - 2) << QPoint(x + w - w / 16, b - 2);
        return line;
    }
    // The zig-zag of a shuffled run: down and up in steps of a twentieth.
    const int step = std::max(w / 20, 1);
    bool down = false;
    for (int px = x + w / 20; px <= x + w - w / 20; px += step) {
        line << QPoint(px, down ? b + 4 : b - 4);
        down = !down;
    }
    return line;
}

namespace {


} // namespace

QRgb petalColour(PetalColour c)
{
    switch (c) {
    case PetalColour::NotDone:
        return qRgb(176, 176, 255);
    case PetalColour::Done:
        return qRgb(255, 255, 128);
    case PetalColour::Chosen:
        return qRgb(220, 220, 255);
    case PetalColour::Review:
        return qRgb(200, 128, 192);
    case PetalColour::LastCall:
        return qRgb(150, 150, 250);
    }
    // Reached by a value outside the enumeration, which then looks like NotDone.
    return qRgb(176, 176, 255);
}

FlowerDiagram::FlowerDiagram(const FontCatalogue& fonts) : fonts_(fonts) {}

// Takes over the scale and pieces of a new look and starts again with an empty layer and the
// geometry of one petal. What was drawn before is gone, so the flower and its marks have to be
// drawn again afterwards.
void FlowerDiagram::setLook(const MainScreenLook& look)
{
    sx_ = look.layout.sx;
    sy_ = look.layout.sy;
    s_ = look.layout.s;
    size_ = QSize(look.rects.diagram.width, look.rects.diagram.height);
    // A theme whose face picture is missing is handled as no colour theme, so the code below can
    // rely on face_.
    colourTheme_ = look.colourTheme() && !look.diagramFace.isNull();
    face_ = colourTheme_ ? look.diagramFace : QImage();
    iconPiece_ = look.iconAreaPiece;
    framed_ = tripled(look.pieces.diagram);
    if (colourTheme_) {
        // The frame is rounded with the width in both directions.
        const int w3 = framed_.width(), h3 = framed_.height();
        // Two pixels wide once the layer is reduced by three.
        constexpr int kPen = 6;
        strokeFrame(framed_, cornerFramePath(framed_.size(), w3 / 12, w3 / 6, kPen), kFrameColour, kPen);
        whitenInside(framed_, QPoint(w3 / 4, h3 / 2), kFrameColour);
        // The face shows through the white inside wherever the flower leaves
        // it white too: laid in once here, each composition has one picture
        // less to read, and neither the face nor a second layer is kept.
        const QRgb inside = framed_.pixel(w3 / 3, h3 / 2);
        // Laying the face in needs a white inside at the probe and pictures of equal size.
        // Otherwise face_ stays, and ComposeDiagram combines three pictures instead of two.
        if (inside == kWhite && face_.size() == framed_.size()) {
            QImage base = face_.convertToFormat(QImage::Format_RGB32);
            overlayKeyed(base, framed_, inside);
            framed_ = std::move(base);
            face_ = QImage();
        }
    }
    layer_ = QImage(framed_.size(), QImage::Format_RGB32);
    layer_.fill(kWhite);
    geometry_ = flowerGeometry(1, sx_, sy_, s_);
    kept_ = QImage();
    ComposeDiagram();
}

// The factor 3 comes after R, so both coordinates are multiples of 3 and match the start of a
// whole window pixel: at scale 1.5, x = 16 gives 24 and then 72.
QPoint FlowerDiagram::layerPoint(double x, double y) const { return {3 * R(x * sx_), 3 * R(y * sy_)}; }

// Draws the outlines first, then fills the petals, then lays the disc over their inner ends; the
// fills need the closed outlines, and the disc has to cover the lines meeting in the centre. With
// 5 petals, doneCount = 2 and allBlue false, petals 1 and 2 get the done colour. The result is the
// radius in layer pixels, not window pixels.
int FlowerDiagram::DrawFlower(int petals, int doneCount, bool allBlue, int creditAttempt)
{
    geometry_ = flowerGeometry(petals, sx_, sy_, s_);
    const FlowerGeometry& g = geometry_;
    // This also clears the names, the icon and the task number, which have to be drawn again after
    // it.
    layer_.fill(kWhite);
    // Without this, nextProgressColour would bring back a text of the flower before.
    lastProgress_.clear();
    lastBest_.clear();
    {
        // The block ends this painter before MarkPetal reads and fills the same layer.
        QPainter p(&layer_);
        prepareLayerPainter(p);
        p.setPen(outlinePen(kOutline, 4));
        for (int k = 0; k <= g.n; ++k) p.drawPolyline(petalOutline(g, g.petalAngle() / 2 + k * g.petalAngle()));
        // A single petal has no width, only a line from the centre; its round
        // end is the whole circle, which keeps its fill inside the flower
        // instead of flooding the whole window.
        if (g.n == 1) {
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QPointF(g.cx, g.cy), g.radius, g.radius);
        }
    }
    for (int p = 1; p <= g.n; ++p) {
        const bool done = !allBlue && (p <= doneCount || doneCount == g.n);
        MarkPetal(p, done ? PetalColour::Done : PetalColour::NotDone);
    }
    QPainter p(&layer_);
    prepareLayerPainter(p);
    const int q = g.discRadius();
    const QPoint centre(R(g.cx), R(g.cy));
    p.setPen(outlinePen(kOutline, 4));
    p.setBrush(colour(kDiscStart));
    p.drawEllipse(QRect(centre.x() - q + 1, centre.y() - q + 1, 2 * q - 1, 2 * q - 1));
    // An attempt below 1 leaves the disc without a number.
    if (creditAttempt >= 1) {
        p.setFont(fonts_.font(QStringLiteral("Tahoma"), 3 * R(28 * s_), true));
        p.setPen(colour(kAttempt));
        const QString number = QString::number(creditAttempt);
        const QSize cell = textCell(p.font(), number);
        drawTextAt(p, QPoint(centre.x() - cell.width() / 2, centre.y() - cell.height() / 2), number);
    }
    return g.radius;
}

void FlowerDiagram::MarkPetal(int petal, PetalColour c) { MarkPetal(petal, petalColour(c)); }

// Petals count from 1, as the anchors do, and a number outside the flower is ignored. The fill
// runs up to the outline whatever colour is inside, so a petal can be marked again and again.
void FlowerDiagram::MarkPetal(int petal, QRgb fill)
{
    if (petal < 1 || petal > geometry_.n) return;
    const LayerPoint a = geometry_.anchors[static_cast<std::size_t>(petal)];
    // With two tasks the petals' round ends pass through the anchors: the
    // fill then starts at the first point of the petal's axis inside the
    // outline, so that the petal still takes its colour.
    const double dx = geometry_.cx - a.x, dy = geometry_.cy - a.y;
    const double length = std::hypot(dx, dy);
    int x = a.x, y = a.y;
    // Walks one pixel at a time towards the centre while the point still lies on the outline. An
    // anchor at x = 130 with the centre at 100 on the same row tries 129, then 128. The limit of a
    // fifth of the radius keeps the start near the outer end.
    for (int step = 1; step < geometry_.radius / 5 && length > 0; ++step) {
        // The alpha byte is masked off, so just the colour itself decides.
        if (!layer_.valid(x, y) || (layer_.pixel(x, y) & 0xFFFFFF) != (kOutline & 0xFFFFFF)) break;
        x = R(a.x + dx * step / length);
        y = R(a.y + dy * step / length);
    }
    raster::floodFill(layer_, x, y, kOutline, fill);
}

// Colours the disc by the share of errors and remembers the text. The text is drawn here in the
// mixed case alone, where errors lie between 0 and items.
void FlowerDiagram::ShowProgress(int items, int errors, const Text& text)
{
    const QPoint centre = layerPoint(150, 88);
    if (errors == 0) {
        raster::floodFill(layer_, centre.x(), centre.y(), kOutline, kCorrect);
    } else if (errors >= items) {
        // This case also takes items = 0 with errors above 0, which keeps it from the division
        // below.
        raster::floodFill(layer_, centre.x(), centre.y(), kOutline, kWrong);
    } else {
        // Drawn as two pies rather than flooded, so that a sector thinner
        // than the pen still gets its colour.
        const int r = geometry_.discRadius();
        const QRect disc(centre.x() - r + 1, centre.y() - r + 1, 2 * r - 1, 2 * r - 1);
        // Qt counts pie angles in sixteenths of a degree: 5 errors of 20 items give 1440, a
        // quarter. The negative span below runs clockwise from three o'clock, over a disc first
        // painted wholly in the correct colour.
        const int span = R(360.0 * 16 * errors / items);
        QPainter p(&layer_);
        prepareLayerPainter(p);
        p.setPen(outlinePen(kOutline, 4));
        p.setBrush(colour(kCorrect));
        p.drawEllipse(disc);
        p.setBrush(colour(kWrong));
        p.drawPie(disc, 0, -span);
    }
    lastProgress_ = text;
    if (!text.empty() && errors > 0 && errors < items) drawProgressText(text, false);
}

// Progress and best result share nearly the same box, so the one drawn last replaces the other.
void FlowerDiagram::drawProgressText(const Text& text, bool best)
{
    const int left = best ? 15 : 16;
    fillBox(layer_, layerPoint(left, 70), layerPoint(left + 55, 105), kWhite);
    QPainter p(&layer_);
    prepareLayerPainter(p);
    // A colour channel ends at 255, so progressStep_ must stay within 0 to 130.
    p.setPen(QColor(0, 125 + progressStep_, progressStep_));
    const QString shown = qtText(text);
    if (isPercent(text)) {
        p.setFont(fonts_.font(QStringLiteral("Arial"), 3 * R(20 * s_), true, true));
        drawTextAt(p, layerPoint(left, 70), shown);
        return;
    }
    // toInt gives 0 for a text that is no number, which then gets the larger size; three digits
    // need the smaller one.
    const bool wide = shown.toInt() > 99;
    p.setFont(fonts_.font(QStringLiteral("Arial"), 3 * R((wide ? 20 : 24) * s_), true, true));
    drawTextAt(p, QPoint(3 * R(20 * s_), layerPoint(0, 70).y()), shown);
}

// An empty text leaves the drawn figure in place but makes nextProgressColour go back to the
// progress text.
void FlowerDiagram::ShowBest(const Text& text)
{
    lastBest_ = text;
    if (!text.empty()) drawProgressText(text, true);
}

// A number below 1 just clears the place. One digit starts 5 design pixels further right than two,
// which keeps it near the middle of the box.
void FlowerDiagram::ShowTaskNumber(int task)
{
    fillBox(layer_, layerPoint(195, 10), layerPoint(220, 35), kWhite);
    if (task >= 1) {
        QPainter p(&layer_);
        prepareLayerPainter(p);
        p.setFont(fonts_.font(QStringLiteral("Comic Sans MS"), 3 * R(13 * s_), false, true));
        p.setPen(colourTheme_ ? QColor(0, 64, 128) : QColor(255, 255, 200));
        drawTextAt(p, layerPoint(task < 10 ? 200 : 195, 10), QString::number(task));
    }
    ComposeDiagram();
}

// The cleared box reaches 3 pixels up and left for the cream copy, and 6 below the cell for the
// zig-zag, whose points lie 4 below and whose pen adds about one more.
void FlowerDiagram::StampResultName(const QString& name, bool sorted)
{
    const QFont font = fonts_.font(QStringLiteral("Courier New"), 3 * R(18 * s_));
    const QPoint at(3 * R(16 * sx_), 3 * R(15 * s_));
    const QSize cell = textCell(font, name);
    const QPolygon line = stampLine(at, cell, sorted);
    // A name drawn again replaces the one before it.
    fillBox(layer_, at - QPoint(3, 3), at + QPoint(cell.width(), cell.height() + 6), kWhite);
    QPainter p(&layer_);
    prepareLayerPainter(p);
    p.setFont(font);
    if (!colourTheme_) {
        // Without a colour theme the name stands on the screen's own
        // background: a cream copy keeps it readable on a dark one.
        p.setPen(colour(kCream));
        // Three layer pixels are one window pixel. The cream goes down first, so the dark name
        // stays whole on top of it.
        drawTextAt(p, at - QPoint(3, 3), name);
    }
    p.setPen(colour(kStamp));
    drawTextAt(p, at, name);
    if (!colourTheme_) {
        p.setPen(outlinePen(kCream, kStampPen));
        p.drawPolyline(line.translated(-1, -1));
    }
    p.setPen(outlinePen(kStampLine, kStampPen));
    p.drawPolyline(line);
}

// Draws a bold name in a second line below the result name's place, clearing its own cell first;
// the caller composes.
void FlowerDiagram::StampCandidateName(const QString& name)
{
    const QFont font = fonts_.font(QStringLiteral("Courier New"), 3 * R(18 * s_), true);
    const QPoint at(3 * R(15 * sx_), 3 * R(40 * s_));
    const QSize cell = textCell(font, name);
    fillBox(layer_, at, at + QPoint(cell.width(), cell.height()), kWhite);
    QPainter p(&layer_);
    prepareLayerPainter(p);
    p.setFont(font);
    p.setPen(colour(kCandidate));
    drawTextAt(p, at, name);
}

// Keeps the mode and the hint count because SpinFrame builds the turning icon from them. Clearing
// the box also removes a grading scale drawn on the icon, so the scale has to come after this
// call.
void FlowerDiagram::DrawModeIcon(TWorkMode mode, int freeHintsUsed)
{
    mode_ = mode;
    freeHints_ = freeHintsUsed;
    fillBox(layer_, layerPoint(18, 112), layerPoint(63, 157), kWhite);
    const IconShape shape =
        modeIconShape(mode, layerPoint(40, 135), s_, iconStartAngle(mode), freeHintsUsed, true);
    drawModeIcon(layer_, shape, false);
}

// One attempt or none gives a disc of a single colour. From two on the disc is cut into equal
// sectors, and allDone turns one of them green: with 4 attempts the pie spans 1440 sixteenths, a
// quarter.
void FlowerDiagram::DrawCreditCentre(int attempts, bool allDone)
{
    const QPoint centre = layerPoint(150, 88);
    const int r = geometry_.discRadius();
    const QRect disc(centre.x() - r, centre.y() - r, 2 * r, 2 * r);
    QPainter p(&layer_);
    prepareLayerPainter(p);
    p.setPen(outlinePen(0xFF404040, 3));
    p.setBrush(colour(attempts <= 1 && allDone ? kCorrect : kWrong));
    p.drawEllipse(disc);
    // Returning here also keeps an attempt count of 0 out of the division below.
    if (attempts < 2) return;
    if (allDone) {
        p.setBrush(colour(kCorrect));
        p.drawPie(disc, 0, -R(360.0 * 16 / attempts));
    }
    for (int j = 0; j < attempts; ++j) {
        // Layer y grows downwards, so growing angles run clockwise from three o'clock, as the pie
        // does, and the lines meet its edges.
        const double a = 2 * kPi * j / attempts;
        p.drawLine(centre, QPoint(centre.x() + R(r * std::cos(a)), centre.y() + R(r * std::sin(a))));
    }
}

void FlowerDiagram::ComposeDiagram()
{
    const QPoint probe(layer_.width() / 3, layer_.height() / 2);
    // Two pictures are enough without a colour theme, and also when setLook has already laid the
    // face into the frame.
    if (!colourTheme_ || face_.isNull()) {
        composed_ = keyedReduction(framed_, layer_, kWhite);
        return;
    }
    // The inside of the frame is what lets the face show through. It is read
    // from the framed copy before the flower is laid on it: a flower of one
    // or two tasks reaches the probe, and its petal colour must not vanish.
    composed_ = keyedReduction(face_, framed_, layer_, kWhite, framed_.pixel(probe));
}

void FlowerDiagram::nextProgressColour()
{
    progressStep_ = nextProgressColourStep(progressStep_);
    // One text stands in the shared box, and the best result takes precedence when both are
    // remembered.
    if (!lastBest_.empty())
        drawProgressText(lastBest_, true);
    else if (!lastProgress_.empty())
        drawProgressText(lastProgress_, false);
    ComposeDiagram();
}

// The :: reaches the free function, which this method's own name hides.
bool FlowerDiagram::iconHit(int x, int y) const { return ::iconHit(x, y, sx_, sy_); }

// Paints one step of the icon's turn, a sixteenth of a half circle per tick, so 32 ticks make a
// full turn. The result turns true once the angle before the step is past three turns: from a
// start angle of 0 that is 97 ticks after kFirstSpinTick, as 96 give exactly 6 pi.
bool FlowerDiagram::SpinFrame(int tick)
{
    const double before = iconStartAngle(mode_) + (tick - kFirstSpinTick) * kPi / 16;
    const double angle = before + kPi / 16;
    {
        QPainter p(&composed_);
        // The background piece covers the icon of the last tick, which would otherwise show under
        // the new one.
        p.drawImage(QPoint(R(18 * sx_), R(112 * sy_)), iconPiece_);
    }
    IconShape shape = modeIconShape(mode_, QPoint(R(40 * sx_), R(135 * sy_)), s_, angle, freeHints_, false);
    if (mode_ == TWorkMode::Hint) shape.pen = QColor(0, 128, 0);
    // Past three turns the blink colour comes and goes with the parity of a number derived from
    // the angle.
    if (angle > 6 * kPi && R(angle * kPi / 2) % 2 == 0) shape.brush = iconBlinkColour(mode_);
    drawModeIcon(composed_, shape, true);
    return before > 6 * kPi;
}

// Writes the grading system's number over the icon, smaller where a scale of 100 or more needs
// three digits. A control work on such a scale takes 8 points while revealing and 7 in the final
// picture; Credit sits lower on its icon because of the smaller lift.
void FlowerDiagram::drawGradingScale(const FinalResult& r, bool revealing)
{
    int points = 10;
    if (r.mode == TWorkMode::ControlWork) points = r.gradingSystem >= 100 ? (revealing ? 8 : 7) : 9;
    else if (r.mode == TWorkMode::Training && r.gradingSystem >= 100) points = 9;
    QPainter p(&layer_);
    prepareLayerPainter(p);
    p.setFont(fonts_.font(QStringLiteral("MS Sans Serif"), 3 * R(points * s_)));
    p.setPen(colour(kScale));
    const QString scale = QString::number(r.gradingSystem);
    const QSize cell = textCell(p.font(), scale);
    const QPoint icon = layerPoint(40, 135);
    const int lift = r.mode == TWorkMode::Credit ? cell.height() / 4 : cell.height() / 2;
    drawTextAt(p, QPoint(icon.x() - cell.width() / 2, icon.y() - lift), scale);
}

// Each frame starts from the same kept picture, so the signs of earlier frames leave no trace. The
// copy is made at frame 0, or at whichever frame comes first when none is kept.
void FlowerDiagram::RevealResult(int frame, const FinalResult& result)
{
    if (frame == 0 || kept_.isNull()) {
        if (result.gradeShown) drawGradingScale(result, true);
        ComposeDiagram();
        kept_ = composed_.copy();
    }
    // Equal size and format mean equally many bytes, so the pixels can go into the existing buffer
    // without a new image for each frame.
    if (composed_.size() == kept_.size() && composed_.format() == kept_.format())
        std::memcpy(composed_.bits(), kept_.constBits(), static_cast<std::size_t>(kept_.sizeInBytes()));
    else
        composed_ = kept_.copy();
    // Not reset at frame 0, so the digits' angle goes on from the last reveal.
    ++turns_;
    drawRevealSign(frame, result);
}

// Draws the sign for frame a, growing with the frame, straight on the window-size picture. A
// result without a shown grade counts as 0 and gets the check mark.
void FlowerDiagram::drawRevealSign(int a, const FinalResult& r)
{
    const int x0 = R(150 * sx_), y0 = R(88 * sy_);
    const int grade = r.gradeShown ? r.grade : 0;
    QPainter p(&composed_);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    const double outline = std::max(2.0, 2 * s_);
    const auto sign = [&](QPoint at, const QString& text, int tenths = 0) {
        drawOutlinedTextAt(p, at, text, colour(kYellow), colour(kSignOutline), outline, tenths);
    };
    if (grade >= 1 && grade <= 99) {
        // Whole-number division makes the size grow in steps: at a = 40, grade 5 gives 20 + 5 = 25
        // points and grade 12 gives 16 + 5 = 21, before scaling.
        const int points = R(((grade > 9 ? 2 * a / 5 : 2 * a / 4) + 5) * s_);
        // Moves the grade out along the diagonal and back: 35 at frame 34, 34 at frame 35, and 0
        // at frame 69.
        const int offset = a < 35 ? a + 1 : 69 - a;
        p.setFont(fonts_.font(QStringLiteral("Arial"), points));
        sign(QPoint(x0 + offset - R((a / 4) * s_), y0 + offset - R((a / 2) * s_)), QString::number(grade),
             R(turns_ * 53.0));
    } else if (grade >= 100) {
        // Three digits grow more slowly, to 25 points at a = 60 before scaling, and without the
        // diagonal move or the turning.
        p.setFont(fonts_.font(QStringLiteral("Arial"), R((2 * a / 6 + 5) * s_)));
        const QString text = QString::number(grade);
        const int height = textCell(p.font(), text).height();
        sign(QPoint(x0 - R((a / 2) * s_), y0 - R((a / 2) * s_) + height / 2), text);
    } else {
        p.setFont(checkMarkFont(R((3 * a / 4 + 5) * s_)));
        sign(QPoint(x0 - R(2 * (a / 5) * s_), y0 - R((a / 2) * s_)), kCheckMark);
    }
}

// The check mark is the Unicode character in a face the program depends on,
// whether or not a symbol font of another system is installed.
QFont FlowerDiagram::checkMarkFont(int points) const
{
    return fonts_.font(QStringLiteral("DejaVu Sans"), points);
}

// Puts the result on the layer, where it outlasts later compositions, unlike the signs of the
// reveal.
void FlowerDiagram::ShowFinalResult(const FinalResult& r)
{
    // Makes the next reveal start from a new copy, since the kept one lacks what is drawn here.
    kept_ = QImage();
    if (r.gradeShown) drawGradingScale(r, false);
    QString sign = kCheckMark;
    QFont font = checkMarkFont(3 * R(48 * s_));
    if (r.gradeShown) {
        sign = QString::number(r.grade);
        // The size falls with the number of digits, 48, 32 and 28, as the number has to fit the
        // middle of the flower.
        font = fonts_.font(QStringLiteral("Arial"), 3 * R((r.grade <= 9 ? 48 : r.grade <= 99 ? 32 : 28) * s_));
    }
    {
        QPainter p(&layer_);
        prepareLayerPainter(p);
        p.setFont(font);
        const QSize cell = textCell(font, sign);
        const QPoint at(R(geometry_.cx) - cell.width() / 2, R(geometry_.cy) - cell.height() / 2);
        // Three times the outline of the reveal, so both look equally wide after the reduction.
        drawOutlinedTextAt(p, at, sign, colour(kYellow), colour(kSignOutline), 3 * std::max(2.0, 2 * s_));
    }
    ComposeDiagram();
}
