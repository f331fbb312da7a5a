// The desktop as it is before the program covers it. On an X server it is
// taken on a connection and a thread of its own while the window is being
// made, and only as much of it as is shown: the exit question's thumbnail
// is scaled down by the server, so that only the thumbnail is read, and the
// whole screen is read only where it is shown whole (the "Прозорий"
// program background, the backdrop beside a proportional window). The
// window waits for it only before it maps itself, by which time it is long
// done, or where its first frame shows the desktop.
#pragma once
#include <QImage>
#include <QSize>

#include <future>

struct DesktopPictures {
    QImage whole;     // the screen, when asked for
    QImage thumbnail; // the screen scaled to the size asked for (nearest pixels)
};

class DesktopPicture {
public:
    // None: every picture is null.
    DesktopPicture() = default;
    // Starts taking the desktop of the application's screen now.
    static DesktopPicture take(QSize thumbnail, bool whole);

    // Waits for the pictures (none: null pictures).
    const DesktopPictures& pictures() const;
    void wait() const;

private:
    std::shared_future<DesktopPictures> pictures_;
};

// The same for the X display of that name (a connection of its own); null
// pictures where it cannot be read.
DesktopPictures takeX11Desktop(const char* display, QSize thumbnail, bool whole);
