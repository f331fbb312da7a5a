// The pictures of the question window (Image2): every new content is laid
// under a frame mask with rounded corners and drawn at once with the mask's
// key colour left out, so the corners keep what the window showed before.
// Between runs the window shows the idle picture: the announcement picture
// "Anons.bmp" of the test or of its set, or a hatched placeholder.
#pragma once
#include <QColor>
#include <QImage>

#include <filesystem>

// The key colour painted outside the rounded frame.
inline const QColor kFrameKey(255, 128, 255);

// A key-coloured w x h mask with a white (transparent) rounded inside and a
// one-pixel outline in the frame colour.
QImage BuildFrameMask(int width, int height, const QColor& frame);

// The content with the frame mask laid over it.
QImage BuildFramedPicture(const QImage& content, const QColor& frame);

// Draws a framed picture over what the window shows, leaving out the key colour.
void drawFramed(QImage& window, const QImage& framed);

class IdlePicture {
public:
    // Counts the preparations since the last reset; the run shows the idle
    // picture only for the first of them unless the test has its own.
    void reset() { counter_ = 0; }
    // testFolder and setFolder may be empty. background: the question
    // window's background piece.
    void prepare(const std::filesystem::path& testFolder, const std::filesystem::path& setFolder,
                 const QImage& background, const QColor& frame);
    const QImage& picture() const { return picture_; }
    int counter() const { return counter_; }

private:
    int counter_ = 0;
    QImage picture_;
};
