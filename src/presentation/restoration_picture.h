// The picture of a restoration task in the task area: the framed text area
// with the grid (or the task's picture) and its gap marks, the symbol
// keyboard, the entered symbols and the turning pointer. It keeps the task
// area without the pointer, so moving the pointer only puts back the few
// pixels it covered.
#pragma once
#include "formats/restoration/restoration_geometry.h"
#include "formats/restoration/restoration_view.h"

#include <QColor>
#include <QImage>
#include <QRect>

#include <filesystem>
#include <map>
#include <optional>

class FontCatalogue;
struct PictureList;
struct TextureRecipe;

// How a symbol byte is drawn: the special codes come from the symbol face
// (as their Unicode characters) or stand for the letters ґ and Ґ; a raises
// or lowers them in design pixels.
struct SymbolFace {
    bool symbolFont = false;
    char32_t character = 0;
    int offset = 0;
};
// inGrid: the text grid draws two more codes in the symbol face.
SymbolFace symbolFaceOf(unsigned char code, bool inGrid);

QColor symbolColour(SymbolColour colour);

struct RestorationLook {
    QImage taskArea;                       // what the task area shows behind everything
    std::optional<QImage> areaBackground;  // the answers background, or none
    const TextureRecipe* keyboardPanel = nullptr; // the theme's face, or none
    std::filesystem::path testFolder;      // where the task's picture is
};

class RestorationPicture {
public:
    RestorationPicture(const FontCatalogue& fonts, const PictureList& pictures);

    void showBoard(const RestorationLook& look, const RestorationScale& scale, const RestorationBoard& board);
    bool shown() const { return geometry_.has_value(); }
    const RestorationGeometry& geometry() const { return *geometry_; }

    // Each returns the rectangle it changed, in task-area pixels.
    QRect drawSymbol(const GapPlace& at, const EntryGlyph& glyph, SymbolColour colour);
    QRect eraseGap(const GapPlace& at);
    QRect closeUp(const GapPlace& at, int shift);
    QRect markWrongDeletion(const GapPlace& at);
    QRect redrawKeyboard(int pressedKey = 0);
    QRect showPointer(const PointerPose& pose);

    // The task area as shown (with the pointer) and without the pointer.
    const QImage& picture() const { return picture_; }
    const QImage& clean() const { return clean_; }

private:
    QRect toQt(const AreaRect& r) const { return {r.left, r.top, r.width, r.height}; }
    QRect rowBand(int cell) const;
    void drawCell(QImage& target, int cell, int shift);
    void drawGlyph(QImage& target, QPoint at, unsigned char code, bool inGrid, int points, bool bold,
                   const QColor& colour);
    void drawKey(QImage& target, int key, bool pressed);
    QRect keyboardRect() const;
    void prepareKeys();
    void drawPointerSprite(QImage& target, const PointerPose& pose) const;
    void clearCell(const GapPlace& at);
    QRect commit(const QRect& changed);

    const FontCatalogue& fonts_;
    QImage keyTile_;
    RestorationBoard board_;
    std::optional<RestorationGeometry> geometry_;
    QImage background_;   // the task area with the framed, empty text area
    QImage clean_;        // everything but the pointer
    QImage picture_;      // what is shown
    QImage keyboard_;     // every key, none pressed
    std::map<int, std::pair<QPoint, QImage>> pressedKeys_;
    QRect pointerRect_;
    PointerPose lastPose_;
    bool pointerShown_ = false;
};
