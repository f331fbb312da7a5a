// The idle picture of the question window (Image2), shown between runs: the
// announcement picture "Anons.bmp" of the test or of its set, or a hatched
// placeholder.
#pragma once
#include <QColor>
#include <QImage>

#include <filesystem>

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
    // Past its first preparation since a reset it is not brought in again.
    bool toBeShown() const { return counter_ < 2; }

private:
    int counter_ = 0;
    QImage picture_;
    // The hatched placeholder is the same for every test of a look: kept
    // with what it was drawn from, so that opening a test need not draw it.
    QImage placeholder_;
    qint64 placeholderOf_ = 0;
    QRgb placeholderFrame_ = 0;
};
