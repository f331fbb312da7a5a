// The looks of the OK and skip buttons: the piece of the picture list drawn,
// with its key colour transparent, over the button's background piece.
#pragma once
#include "session/run_state.h"

#include <QImage>

struct PictureList;
struct MainScreenLook;

struct ButtonLooks {
    QImage okOn, okOff, okBlank;
    QImage skipActive, skipUsed, skipInactive;

    const QImage& ok(OkLook look) const;
    const QImage& skip(SkipLook look) const;
};

// Built again whenever the theme is applied (the pieces change with it).
ButtonLooks buildButtonLooks(const PictureList& pictures, const MainScreenLook& look);
