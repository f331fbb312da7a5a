/*
 * Holds back the pixels a rounded frame must not cover and draws a transition tick by tick.
 * MaskShape sorts pixels into outside, line and inside, layFrameMask writes that border onto a
 * picture, and drawKeyed skips the key colour when drawing. QuestionTransition::start() must come
 * first: it prepares the old, framed and target pictures that step() then draws from as steps_
 * dictates. The last step, or finish(), releases the pictures needed only along the way and keeps
 * the framed one.
 */
#include "presentation/question_transition.h"
#include "presentation/raster_toolkit.h"

#include <QPainter>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

enum class MaskClass : std::uint8_t { Outside, Line, Inside };

constexpr QRgb kWhite = 0xFFFFFFFF;
// Strips the alpha byte, so colours compare equal whether or not their alpha is set.
constexpr QRgb kColour = 0x00FFFFFF;

// The round frame as the painter draws it. Its corners do not depend on the
// size, so a small drawing gives the corners and edges of every larger one.
QImage paintedRoundMask(int w, int h)
{
    QImage mask(std::max(w, 1), std::max(h, 1), QImage::Format_RGB32);
    // Whatever the rectangle leaves unpainted keeps the key colour, which classOf() reads as
    // Outside.
    mask.fill(kFrameKeyColour);
    QPainter p(&mask);
    p.setPen(QPen(QColor(0, 0, 0), 1));
    p.setBrush(Qt::white);
    // With a one-pixel pen the outline runs from 1 to w - 3, so column 0 and the last two columns
    // stay outside; rows likewise.
    p.drawRoundedRect(QRect(1, 1, w - 4, h - 4), 15, 15);
    return mask;
}

// Any colour that is neither the key nor white counts as the line.
MaskClass classOf(QRgb px)
{
    if ((px & kColour) == (kFrameKeyColour & kColour)) return MaskClass::Outside;
    return (px & kColour) == (kWhite & kColour) ? MaskClass::Inside : MaskClass::Line;
}

constexpr int kTemplate = 64; // side of the painted template
constexpr int kBand = 20;     // corners and edges lie within this many pixels of the border

// The class of one pixel of a w x h mask of the kind.
class MaskShape {
public:
    MaskShape(int w, int h, FrameMaskKind kind) : w_(w), h_(h), half_(kind == FrameMaskKind::HalfSquare)
    {
        // From 40 x 40 up, the border bands do not overlap and the 64 x 64 template serves any
        // size; a smaller mask is painted at its own size and looked up directly.
        templated_ = w >= 2 * kBand && h >= 2 * kBand;
        const QImage painted = templated_ ? paintedRoundMask(kTemplate, kTemplate) : paintedRoundMask(w, h);
        side_ = painted.width();
        classes_.resize(static_cast<std::size_t>(painted.width()) * static_cast<std::size_t>(painted.height()));
        for (int y = 0; y < painted.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(painted.constScanLine(y));
            for (int x = 0; x < side_; ++x) classes_[index(x, y)] = classOf(row[x]);
        }
    }

    MaskClass at(int x, int y) const
    {
        // The squared quarters are worked out, not looked up; their limits, line at 1 and at h - 3
        // or w - 3, match the painted frame so the quarters join up.
        if (half_ && x < w_ / 2 && y >= h_ / 2) {
            if (x == 0 || y >= h_ - 2) return MaskClass::Outside;
            return x == 1 || y == h_ - 3 ? MaskClass::Line : MaskClass::Inside;
        }
        if (half_ && x >= w_ / 2 && y < h_ / 2) {
            if (y == 0 || x >= w_ - 2) return MaskClass::Outside;
            return y == 1 || x == w_ - 3 ? MaskClass::Line : MaskClass::Inside;
        }
        if (!templated_) return classes_[index(x, y)];
        return classes_[index(templated(x, w_), templated(y, h_))];
    }

private:
    std::size_t index(int x, int y) const
    {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(side_) + static_cast<std::size_t>(x);
    }
    // Maps a coordinate to the template, keeping its distance from the nearer border. For size
    // 800, 5 stays 5, 795 becomes 64 - 5 = 59, and 400 falls to the middle, 32.
    static int templated(int v, int size)
    {
        if (v < kBand) return v;
        if (v >= size - kBand) return kTemplate - (size - v);
        return kTemplate / 2;
    }

    int w_, h_;
    bool half_;
    bool templated_ = false;
    int side_ = 0;
    std::vector<MaskClass> classes_;
};

// Copies a rectangle to the same place in the target. The source must already have four-byte
// pixels, as only the target is converted here.
void copyRect(QImage& target, const QImage& source, const StepRect& r)
{
    const QRect clip = QRect(r.left, r.top, r.width, r.height).intersected(target.rect()).intersected(source.rect());
    if (clip.isEmpty()) return;
    const raster::ConstRows from = raster::rowsOf(source);
    const raster::Rows to = raster::rowsOf(target);
    const auto bytes = static_cast<std::size_t>(clip.width()) * 4;
    for (int y = clip.top(); y <= clip.bottom(); ++y)
        std::memcpy(to.row(y) + clip.left(), from.row(y) + clip.left(), bytes);
}

QImage rgb32(const QImage& image)
{
    return image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

void layFrameMask(QImage& picture, int width, int height, FrameMaskKind kind, QRgb pen, const QImage* old)
{
    width = std::min(width, picture.width());
    height = std::min(height, picture.height());
    if (width <= 0 || height <= 0) return;
    const raster::Rows rows = raster::rowsOf(picture);
    // The old picture is read at the same coordinates as the one drawn on, so it must have the
    // same size; otherwise the key colour is laid instead.
    const bool keepOld = kind == FrameMaskKind::KeepOld && old && old->size() == picture.size();
    const raster::ConstRows outside = keepOld ? raster::rowsOf(*old) : raster::ConstRows{};
    const MaskShape shape(width, height, kind);
    // White in a mask means "keep the picture", so a white pen leaves the line's pixels untouched.
    const bool lineShows = (pen & kColour) != (kWhite & kColour);
    const auto lay = [&](int x, int y) {
        switch (shape.at(x, y)) {
        case MaskClass::Outside: rows.row(y)[x] = keepOld ? outside.row(y)[x] | 0xFF000000u : kFrameKeyColour; break;
        case MaskClass::Line:
            if (lineShows) rows.row(y)[x] = pen | 0xFF000000u;
            break;
        case MaskClass::Inside: break;
        }
    };
    // Beyond the bands every pixel is Inside and would change nothing. At 800 x 600 this visits
    // 54,400 of 480,000 pixels.
    const int band = std::min(kBand, std::max(width, height));
    for (int y = 0; y < height; ++y) {
        const bool edgeRow = y < band || y >= height - band;
        if (edgeRow) {
            for (int x = 0; x < width; ++x) lay(x, y);
        } else {
            for (int x = 0; x < std::min(band, width); ++x) lay(x, y);
            // Starting no earlier than band keeps narrow pictures from being laid twice: width 30
            // gives 0..19, then 20..29.
            for (int x = std::max(band, width - band); x < width; ++x) lay(x, y);
        }
    }
}

QImage BuildFrameMask(int width, int height, FrameMaskKind kind, QRgb pen, const QImage* old)
{
    QImage mask(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    // layFrameMask() leaves inside pixels alone, so the white has to be there first.
    mask.fill(kWhite);
    layFrameMask(mask, width, height, kind, pen, old);
    return mask;
}

void drawKeyed(QImage& target, int x, int y, const QImage& source, const QRect& from, QRgb key)
{
    const QRect src = from.intersected(source.rect());
    const QRect clip = QRect(x, y, src.width(), src.height()).intersected(target.rect());
    if (clip.isEmpty()) return;
    const raster::ConstRows in = raster::rowsOf(source);
    const raster::Rows out = raster::rowsOf(target);
    const std::uint32_t k = key & kColour;
    // Offsets from target to source coordinates: a piece at x = -10 taken from column 0 has dx =
    // 10, so target column 0 reads source column 10.
    const int dx = src.left() - x, dy = src.top() - y;
    for (int ty = clip.top(); ty <= clip.bottom(); ++ty) {
        const std::uint32_t* s = in.row(ty + dy) + dx;
        std::uint32_t* t = out.row(ty);
        for (int tx = clip.left(); tx <= clip.right(); ++tx) {
            const std::uint32_t px = s[tx];
            t[tx] = (px & kColour) != k ? px | 0xFF000000u : t[tx];
        }
    }
}

void QuestionTransition::start(const QImage& window, const QImage& content, TransitionEffect effect,
                               TransitionSize size, const Look& look, Random& random)
{
    look_ = look;
    const QImage shown = rgb32(window);
    // A start while another runs begins from what the window shows.
    const bool fromLast = movesOldPicture(effect) && !steps_.pending() && current_.size() == shown.size();
    // Must be taken before current_ is replaced below, since a sliding effect may start from the
    // previous content.
    old_ = (fromLast ? current_ : shown).copy();
    // Only read: the framed copy below is the one drawn on.
    current_ = rgb32(content);
    if (current_.size() != shown.size()) current_ = current_.scaled(shown.size());
    size.width = shown.width();
    size.height = shown.height();
    // pen_ is kept because drawPiece() frames the moving pieces with it too.
    pen_ = frameLineHidden(effect, look.transparentBackground) ? kWhite : look.frame;
    framed_ = current_.copy();
    layFrameMask(framed_, framed_.width(), framed_.height(), framedPictureMask(effect), pen_, &old_);
    steps_.start(effect, size, random);
    target_ = QImage();
    if (usesTargetPicture(effect)) {
        target_ = old_.copy();
        // The key is the lower-left pixel, which lies outside the frame: the key colour, or with
        // KeepOld the old picture's own corner.
        drawKeyed(target_, 0, 0, framed_, framed_.rect(), framed_.pixel(0, framed_.height() - 1));
    }
}

void QuestionTransition::step(QImage& window)
{
    if (!steps_.pending() || window.isNull()) return;
    const TransitionTick tick = steps_.step();
    if (tick.drawFramed) drawKeyed(window, 0, 0, framed_, framed_.rect(), framed_.pixel(0, framed_.height() - 1));
    if (tick.piece) drawPiece(window, *tick.piece);
    for (const StepRect& r : tick.copies) copyRect(window, target_, r);
    if (tick.fadeFrame > 0) fadeFrame(window, tick.fadeFrame);
    // Only after this tick's drawing, which still reads old_ and target_.
    if (!steps_.pending()) releaseSteps();
}

// The pictures only the steps draw from go with the last step; the framed
// picture stays for finish() and the redraws.
void QuestionTransition::releaseSteps()
{
    old_ = QImage();
    target_ = QImage();
    piece_ = QImage();
}

void QuestionTransition::finish(QImage& window)
{
    steps_.cancel();
    releaseSteps();
    // Before the first start() there is no framed picture, and the window stays as it is.
    if (framed_.isNull() || window.isNull()) return;
    drawKeyed(window, 0, 0, framed_, framed_.rect(), framed_.pixel(0, framed_.height() - 1));
}

void QuestionTransition::drawPiece(QImage& window, const MovingPiece& piece)
{
    const int w = std::min(piece.width, old_.width()), h = std::min(piece.height, old_.height());
    if (w <= 0 || h <= 0) return;
    if (piece_.size() != old_.size()) piece_ = QImage(old_.size(), QImage::Format_RGB32);
    // Copied afresh on each call, because the mask laid last time has overwritten the border of
    // piece_, possibly at another size.
    copyRect(piece_, old_, {0, 0, w, h});
    // No old picture is passed, so the outside gets the key colour for any mask kind, and
    // drawKeyed() below can leave it out.
    layFrameMask(piece_, std::min(piece.maskWidth, w), std::min(piece.maskHeight, h), piece.mask, pen_);
    drawKeyed(window, piece.x, piece.y, piece_, QRect(0, 0, w, h), kFrameKeyColour);
}

// The old and the new picture trimmed to the smaller of the two, mixed into the window.
void QuestionTransition::fadeFrame(QImage& window, int frame)
{
    const QSize common = old_.size().boundedTo(framed_.size()).boundedTo(window.size());
    if (common.isEmpty()) return;
    // crossFade() replaces an output of another size or format, so it may write straight into the
    // window only when everything matches.
    if (old_.size() == common && framed_.size() == common && window.size() == common &&
        window.format() == QImage::Format_RGB32) {
        raster::crossFade(old_, framed_, frame, window);
        return;
    }
    QImage mixed;
    raster::crossFade(old_.copy(QRect(QPoint(), common)), framed_.copy(QRect(QPoint(), common)), frame, mixed);
    // Only the common top-left area is replaced; the rest of a larger window keeps its pixels.
    copyRect(window, mixed, {0, 0, common.width(), common.height()});
}
