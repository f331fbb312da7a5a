#include "presentation/main_screen_look.h"

#include "core/rounding.h"
#include "platform/picture_library.h"
#include "presentation/card_frames.h"
#include "presentation/raster_toolkit.h"
#include "presentation/theme_texture.h"
#include "presentation/triple_layer.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>
#include <future>

namespace {

QRect qRect(const PixelRect& r) { return {r.left, r.top, r.width, r.height}; }

bool effectHidesQuestionFrame(const Text& effect)
{
    return effect == cpText("Поява") || effect == cpText("Жалюзі") || effect == cpText("Розчинення");
}

// The question window's frame: a rounded rectangle in the frame colour
// just inside the window.
void drawQuestionFrame(QImage& background, const PixelRect& question)
{
    QPainter p(&background);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor::fromRgb(kFrameColour), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(question.left + 1, question.top + 1, question.width - 2, question.height - 2), 16.5, 16.5);
}

// The hatched rings behind the clock and the diagram: they show wherever
// those windows draw nothing.
void drawRing(QImage& background, const PixelRect& r)
{
    QPainter p(&background);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(QColor::fromRgb(kFrameColour), 2));
    p.setBrush(QBrush(QColor::fromRgb(kFrameColour), Qt::DiagCrossPattern));
    p.drawRoundedRect(QRect(r.left + 2, r.top + 2, r.width - 3, r.height - 3), 17.5, 17.5);
}

// At design size the window gets a band in the frame colour below row 590
// with rounded lower corners, and a line along each side.
void drawBottomBand(QImage& background)
{
    const int w = background.width(), h = background.height();
    QPainterPath rounded, upper, sheet;
    rounded.addRoundedRect(QRectF(0, 0, w, 590), 17.5, 17.5);
    upper.addRect(QRectF(0, 0, w, 450));
    sheet.addRect(QRectF(0, 0, w, h));
    QPainter p(&background);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.fillPath(sheet.subtracted(rounded.united(upper)), QColor::fromRgb(kFrameColour));
    p.fillRect(QRect(0, 0, 2, h), QColor::fromRgb(kFrameColour));
    p.fillRect(QRect(w - 2, 0, 2, h), QColor::fromRgb(kFrameColour));
}

QImage faceFor(const ColourTheme& theme, const PixelRect& window, std::uint32_t seed)
{
    if (!theme.colourTheme || !theme.face.shown) return {};
    return themeTexture(QSize(3 * window.width, 3 * window.height), theme.face, seed);
}

// The wavy line of the menu strip, 9 pixels thick, through the points
// (x, round(3 cos(0.05 x)) + H - 10): one run of 9 pixels per column. The
// line rises at most one pixel from column to column, so the runs overlap
// and the line closes the part above it for the flood fill.
void drawWave(QImage& layer)
{
    constexpr int kPen = 9;
    raster::Rows rows = raster::rowsOf(layer);
    for (int x = 0; x < rows.width; ++x) {
        const int centre = R(3 * std::cos(0.05 * x)) + rows.height - 10;
        const int top = std::max(centre - kPen / 2, 0), bottom = std::min(centre + kPen / 2, rows.height - 1);
        for (int y = top; y <= bottom; ++y) rows.row(y)[x] = kFrameColour;
    }
}

// The strip behind the menu captions: the theme's texture above a wavy
// line in the frame colour, the background piece below it.
QImage buildMenuStrip(const MainScreenLook& look)
{
    QImage layer = tripled(look.pieces.menuStrip);
    if (layer.isNull()) return {};
    drawWave(layer);
    if (!look.colourTheme() || !look.theme->menuStrip.shown) return raster::reduce3x3(layer);
    whitenInside(layer, QPoint(0, 0), kFrameColour);
    const QImage texture = themeTexture(layer.size(), look.theme->menuStrip, 7);
    return keyedReduction(texture, layer, kWhite);
}

// The picture behind the mode icon, for the end-of-run spin: the diagram
// window's framed look over its face, or its bare background piece.
QImage buildIconAreaPiece(const MainScreenLook& look)
{
    const ScreenLayout& l = look.layout;
    const QRect area(l.x(18), l.y(112), l.x(45), l.y(45));
    if (!look.colourTheme() || look.diagramFace.isNull()) return look.pieces.diagram.copy(area);
    QImage layer = tripled(look.pieces.diagram);
    constexpr int kPen = 9;
    strokeFrame(layer, cardFramePath(layer.size(), CardFrameStyle::Corners, kPen), kFrameColour, kPen);
    whitenInside(layer, QPoint(layer.width() / 4, layer.height() / 2), kFrameColour);
    // The reduction is block by block, so only the icon's own blocks are composed.
    const QRect tripledArea(3 * area.left(), 3 * area.top(), 3 * area.width(), 3 * area.height());
    return keyedReduction(look.diagramFace.copy(tripledArea), layer.copy(tripledArea), kWhite);
}

// "Накат", the desktop under the window for "Прозорий", else the theme's
// gradient under the name "Градієнт".
QImage builtInProgramBackground(const PictureList& pictures, const ScreenLayout& layout, const ColourTheme& theme,
                                Text* name, const QImage& desktop)
{
    if (*name == cpText("Накат")) return pieceOf(pictures, pictures::kRollTile);
    const QSize size(layout.x(800), layout.y(600));
    if (*name == cpText("Прозорий") && !desktop.isNull()) {
        const PixelRect& w = layout.window;
        return desktop.copy(w.left, w.top, w.width, w.height)
            .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_RGB32);
    }
    *name = cpText("Градієнт");
    QImage picture(size, QImage::Format_RGB32);
    FillThemeTexture(picture, theme.gradientTop, theme.gradientBottom, 0, false);
    return picture;
}

} // namespace

QImage backgroundPiece(const MainScreenLook& look, const PixelRect& rect)
{
    return look.screenBackground.copy(qRect(rect));
}

QImage buildScreenBackground(const PictureList& pictures, const ScreenLayout& layout, const ColourTheme& theme,
                             Text* programBackground, const LookChoice& choice)
{
    const QSize size(layout.window.width, layout.window.height);
    QImage picture = loadBackgroundPicture(choice.folders.programBackgrounds, *programBackground);
    if (picture.isNull()) picture = builtInProgramBackground(pictures, layout, theme, programBackground, choice.desktop);
    if (picture.width() >= 800) return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return tiled(picture, size);
}

void BuildBackgroundPieces(MainScreenLook& look)
{
    const MainScreenRects& r = look.rects;
    BackgroundPieces& p = look.pieces;
    p.title = backgroundPiece(look, r.title);
    p.question = backgroundPiece(look, r.question);
    p.taskArea = backgroundPiece(look, r.taskArea);
    p.clock = backgroundPiece(look, r.clock);
    p.diagram = backgroundPiece(look, r.diagram);
    p.ok = backgroundPiece(look, r.ok);
    p.skip = backgroundPiece(look, r.skip);
    p.banner = backgroundPiece(look, r.banner);
    p.menuStrip = backgroundPiece(look, r.menuStrip);
}

namespace {

// The tile of a question or answers background: its picture, the
// parchment, or none for "Прозорий" (the name then becomes that).
QImage panelTile(Text& name, const QImage& parchment, const BackgroundFolders& folders)
{
    QImage picture = loadBackgroundPicture(folders.panelBackgrounds, name);
    if (!picture.isNull()) return picture;
    if (name == cpText("Пергамент")) return parchment;
    name = cpText("Прозорий");
    return {};
}

} // namespace

void BuildPanelBackgrounds(MainScreenLook& look, const PictureList& pictures, const BackgroundFolders& folders)
{
    const QImage parchment = pieceOf(pictures, pictures::kParchmentTile);
    const QSize question(look.rects.question.width, look.rects.question.height);
    const QImage questionTile = panelTile(look.questionBackgroundName, parchment, folders);
    look.questionBackground = questionTile.isNull() ? look.pieces.question : tiled(questionTile, question);
    const QImage answersTile = panelTile(look.answerBackgroundName, parchment, folders);
    if (!answersTile.isNull()) {
        look.answersBackground = tiled(answersTile, QSize(look.rects.taskArea.width, look.layout.y(500)));
        look.answerPictureWidth = answersTile.width();
    } else {
        look.answerBackgroundName = cpText("Прозорий");
        look.answersBackground.reset();
        look.answerPictureWidth = 0;
    }
}

void BuildCardTexture(MainScreenLook& look, const PictureList& pictures)
{
    const ColourTheme& theme = *look.theme;
    if (theme.cardCut) {
        // The cut's outermost pixels hold bits of the pictures beside it: the
        // tiles, laid mirrored edge to edge, would show them as specks.
        PictureCut inner = *theme.cardCut;
        inner.rect.adjust(2, 2, -2, -2);
        look.cardTexture = stretchedTo(pieceOf(pictures, inner), theme.cardSize);
    } else {
        look.cardTexture = QImage(theme.cardSize, QImage::Format_RGB32);
        look.cardTexture.fill(kWhite);
    }
    // Smooth scaling keeps the key colour exact wherever the emblem is not,
    // and its edges blend toward the dark key into an outline.
    const QImage emblem = pieceOf(pictures, pictures::kEmblem);
    const QSize size(3 * look.layout.size(110), 3 * look.layout.size(90));
    look.emblem = emblem.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
}

MainScreenLook ApplyTheme(const PictureList& pictures, const ScreenLayout& layout, const LookChoice& choice)
{
    MainScreenLook look;
    look.layout = layout;
    look.rects = mainScreenRects(layout);
    look.theme = &colourThemeNamed(choice.theme);
    look.programBackgroundName = choice.programBackground;
    look.questionBackgroundName = choice.questionBackground;
    look.answerBackgroundName = choice.answerBackground;

    // The two faces are computed pixel by pixel; they are made beside the
    // rest, which does not need them until the icon-area piece.
    auto clockFace = std::async(std::launch::async, faceFor, std::cref(*look.theme), look.rects.clock, 3u);
    auto diagramFace = std::async(std::launch::async, faceFor, std::cref(*look.theme), look.rects.diagram, 5u);
    look.screenBackground = buildScreenBackground(pictures, layout, *look.theme, &look.programBackgroundName, choice);
    const bool transparentQuestion =
        choice.questionBackground != cpText("Пергамент") &&
        loadBackgroundPicture(choice.folders.panelBackgrounds, choice.questionBackground).isNull();
    if (!(effectHidesQuestionFrame(choice.effect) && transparentQuestion))
        drawQuestionFrame(look.screenBackground, look.rects.question);
    BuildBackgroundPieces(look);

    look.clockFace = clockFace.get();
    look.diagramFace = diagramFace.get();
    look.box = look.theme->box;
    look.clockFrame = choice.clockFrame;
    look.clockColour = choice.clockColour;
    look.clockStep = clockColourStepFor(*look.theme, choice.clockFrame, choice.clockColourOption);
    look.archColour = look.theme->archColour;
    look.iconAreaPiece = buildIconAreaPiece(look);

    drawRing(look.screenBackground, look.rects.clock);
    drawRing(look.screenBackground, look.rects.diagram);
    if (layout.s == 1.0) drawBottomBand(look.screenBackground);
    look.menuStrip = buildMenuStrip(look);

    BuildPanelBackgrounds(look, pictures, choice.folders);
    BuildCardTexture(look, pictures);
    return look;
}

SlotBackgrounds slotBackgroundsOf(const MainScreenLook& look)
{
    SlotBackgrounds b;
    b.mainBackground = look.screenBackground;
    b.questionBackground = look.questionBackground;
    b.answerBackground = look.answersBackground;
    b.sx = look.layout.sx;
    b.sy = look.layout.sy;
    b.titleHighlight = QColor::fromRgb(look.theme ? look.theme->titleHighlight : qRgb(255, 255, 128));
    return b;
}
