/*
 * Takes pictures of the desktop, from the X server on a worker thread or, where there is none,
 * through Qt at once on the calling thread. DesktopPicture::take chooses the way and stores a
 * future in both cases, so pictures() and wait() need not know which was used. On X11
 * takeX11Desktop opens a connection for this job alone and reads the whole root window, a
 * thumbnail scaled by the server, or both. A display that cannot be opened gives null images.
 */
#include "platform/desktop_picture.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <cstring>
#include <string>

// Xlib's macros (None, Bool, Status) clash with ordinary names: its headers
// come after everything else.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrender.h>

namespace {

// pictures() returns a reference, so its empty case needs an object that outlives the call.
const DesktopPictures kNone;

// A picture of the server's pixels, opaque as every picture of the program.
QImage imageOf(XImage* x)
{
    QImage image(x->width, x->height, QImage::Format_RGB32);
    if (image.isNull()) return image;
    // When the server's pixels already lie as 32-bit little-endian words with red, green and blue
    // in Qt's places, whole words are copied; any other layout goes through XGetPixel, one call
    // per pixel.
    const bool direct = x->bits_per_pixel == 32 && x->byte_order == LSBFirst && x->red_mask == 0xff0000 &&
                        x->green_mask == 0xff00 && x->blue_mask == 0xff;
    for (int y = 0; y < x->height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        if (direct) {
            // Rows are found by bytes_per_line, since they may be padded; the cast comes before
            // the product so that it is not computed in int.
            const auto* from = reinterpret_cast<const std::uint32_t*>(x->data + std::ptrdiff_t(y) * x->bytes_per_line);
            // The top byte carries no colour and may hold anything, while the format wants it
            // full: 0x00123456 becomes 0xff123456.
            for (int col = 0; col < x->width; ++col) line[col] = 0xff000000u | from[col];
            continue;
        }
        for (int col = 0; col < x->width; ++col)
            line[col] = 0xff000000u | static_cast<QRgb>(XGetPixel(x, col, y) & 0xffffffu);
    }
    return image;
}

QImage readWhole(Display* d, Window root, int width, int height)
{
    XImage* x = XGetImage(d, root, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!x) return {};
    QImage image = imageOf(x);
    XDestroyImage(x);
    return image;
}

// The screen scaled down on the server, nearest pixel, windows included.
QImage readScaled(Display* d, Window root, int width, int height, QSize to)
{
    int event = 0, error = 0;
    // A null image from here makes takeX11Desktop fall back to reading the whole screen.
    if (!XRenderQueryExtension(d, &event, &error)) return {};
    const int screen = DefaultScreen(d);
    XRenderPictFormat* format = XRenderFindVisualFormat(d, DefaultVisual(d, screen));
    if (!format) return {};
    XRenderPictureAttributes attributes{};
    // By default the area under child windows is clipped out of the root's picture, which would
    // leave only the bare background.
    attributes.subwindow_mode = IncludeInferiors;
    const Picture from = XRenderCreatePicture(d, root, format, CPSubwindowMode, &attributes);
    const Pixmap pixmap = XCreatePixmap(d, root, static_cast<unsigned>(to.width()), static_cast<unsigned>(to.height()),
                                        static_cast<unsigned>(DefaultDepth(d, screen)));
    const Picture into = XRenderCreatePicture(d, pixmap, format, 0, nullptr);
    XTransform scale{};
    // The transform leads from thumbnail to screen coordinates, so the factor is screen over
    // thumbnail: 1920 pixels shown in 320 give 6, and each step in the thumbnail moves six pixels
    // on the screen.
    scale.matrix[0][0] = XDoubleToFixed(double(width) / to.width());
    scale.matrix[1][1] = XDoubleToFixed(double(height) / to.height());
    scale.matrix[2][2] = XDoubleToFixed(1);
    XRenderSetPictureTransform(d, from, &scale);
    XRenderSetPictureFilter(d, from, FilterNearest, nullptr, 0);
    XRenderComposite(d, PictOpSrc, from, 0, into, 0, 0, 0, 0, 0, 0, static_cast<unsigned>(to.width()),
                     static_cast<unsigned>(to.height()));
    // Requests of one connection are carried out in order, so this reads the pixmap after the
    // composite above has filled it.
    XImage* x = XGetImage(d, pixmap, 0, 0, static_cast<unsigned>(to.width()), static_cast<unsigned>(to.height()),
                          AllPlanes, ZPixmap);
    QImage image;
    if (x) {
        image = imageOf(x);
        XDestroyImage(x);
    }
    XRenderFreePicture(d, into);
    XRenderFreePicture(d, from);
    XFreePixmap(d, pixmap);
    return image;
}

// Where the program does not run on an X server: the screen through Qt, on
// the window's thread.
DesktopPictures takeThroughQt(QSize thumbnail, bool whole)
{
    DesktopPictures p;
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return p;
    const QImage all = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    if (!thumbnail.isEmpty() && !all.isNull())
        p.thumbnail = all.scaled(thumbnail, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (whole) p.whole = all;
    return p;
}

} // namespace

DesktopPictures takeX11Desktop(const char* display, QSize thumbnail, bool whole)
{
    DesktopPictures p;
    Display* d = XOpenDisplay(display);
    if (!d) return p;
    const Window root = DefaultRootWindow(d);
    const int width = DisplayWidth(d, DefaultScreen(d)), height = DisplayHeight(d, DefaultScreen(d));
    // The whole screen is read first so that the thumbnail can be scaled from it without asking
    // the server again.
    if (whole) p.whole = readWhole(d, root, width, height);
    if (!thumbnail.isEmpty()) {
        p.thumbnail = p.whole.isNull() ? readScaled(d, root, width, height, thumbnail)
                                       : p.whole.scaled(thumbnail, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        // A server without the scaling extension: the whole screen read and scaled here.
        if (p.thumbnail.isNull())
            p.thumbnail = readWhole(d, root, width, height).scaled(thumbnail, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }
    XCloseDisplay(d);
    return p;
}

DesktopPicture DesktopPicture::take(QSize thumbnail, bool whole)
{
    DesktopPicture picture;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // The X11 interface is null when Qt runs on another platform, and qGuiApp is null before the
    // application object exists.
    if (x11 && x11->display()) {
        // Only the display's name goes to the worker, copied into the lambda; Qt's own connection
        // is not used there.
        const std::string name = DisplayString(x11->display());
        // The async policy makes the work start now; a deferred task would run only when someone
        // waits, perhaps after the window has covered the desktop. The last owner of such a future
        // also waits for the task when it is destroyed.
        picture.pictures_ = std::async(std::launch::async, [name, thumbnail, whole] {
            return takeX11Desktop(name.c_str(), thumbnail, whole);
        });
        return picture;
    }
    // A promise fulfilled beforehand gives a future that is ready at once.
    std::promise<DesktopPictures> now;
    now.set_value(takeThroughQt(thumbnail, whole));
    picture.pictures_ = now.get_future();
    return picture;
}

// A shared future can be read again and again. The reference it gives lives in the shared state,
// so it is valid while this object or a copy of it still holds that state.
const DesktopPictures& DesktopPicture::pictures() const { return pictures_.valid() ? pictures_.get() : kNone; }

void DesktopPicture::wait() const
{
    if (pictures_.valid()) pictures_.wait();
}
