/*
 * Composes each button look from the theme's background piece and a cut of the picture list.
 * buildButtonLooks() makes all six at once through lookOver(), and the accessors then only choose
 * among the stored images. The returned references stay tied to the ButtonLooks object.
 */
#include "presentation/button_looks.h"

#include "platform/picture_library.h"
#include "presentation/main_screen_look.h"
#include "presentation/raster_toolkit.h"

namespace {

// The cut is scaled smoothly first: its soft edges then blend toward the
// dark key colour into an outline, while the key stays exact around them.
QImage lookOver(const QImage& piece, const PictureList& pictures, const PictureCut& cut)
{
    QImage look = piece.convertToFormat(QImage::Format_RGB32);
    const QImage source = pieceOf(pictures, cut);
    // Without a usable cut the button still shows its plain background piece.
    if (look.isNull() || source.isNull()) return look;
    // The bottom left pixel defines the transparent colour, so a cut must have background there.
    // It is read before scaling, which could blend it.
    const QRgb key = source.pixel(0, source.height() - 1);
    const QImage scaled = source.size() == look.size()
                              ? source
                              : source.scaled(look.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    raster::drawTransparent(look, look.rect(), scaled, scaled.rect(), key);
    return look;
}

} // namespace

const QImage& ButtonLooks::ok(OkLook look) const
{
    switch (look) {
    case OkLook::On:
        return okOn;
    case OkLook::Off:
        return okOff;
    case OkLook::Blank:
        // Blank, like any value not listed, ends at the blank look below.
        break;
    }
    return okBlank;
}

const QImage& ButtonLooks::skip(SkipLook look) const
{
    switch (look) {
    case SkipLook::Active:
        return skipActive;
    case SkipLook::Used:
        return skipUsed;
    case SkipLook::Inactive:
        break;
    }
    return skipInactive;
}

ButtonLooks buildButtonLooks(const PictureList& pictures, const MainScreenLook& look)
{
    const QImage& ok = look.pieces.ok;
    const QImage& skip = look.pieces.skip;
    ButtonLooks b;
    b.okOn = lookOver(ok, pictures, pictures::kOkOn);
    b.okOff = lookOver(ok, pictures, pictures::kOkOff);
    b.okBlank = lookOver(ok, pictures, pictures::kOkFinished);
    b.skipActive = lookOver(skip, pictures, pictures::kSkipActive);
    b.skipUsed = lookOver(skip, pictures, pictures::kSkipUsed);
    b.skipInactive = lookOver(skip, pictures, pictures::kSkipInactive);
    return b;
}
