/*
 * Chooses the idle picture in order: the test's own announcement, the set's, then a hatched
 * placeholder. prepare counts its calls, and that count, cleared by reset or by a test with its
 * own picture, decides whether the last two are tried; otherwise picture_ stays as it was.
 */
#include "presentation/idle_picture.h"
#include "core/files.h"
#include "presentation/raster_toolkit.h"

#include <QImageReader>
#include <QPainter>

#include <optional>

namespace {

// Gives nothing for an empty folder, a missing file or one that cannot be decoded, so the caller
// falls through to its next choice.
std::optional<QImage> announcement(const std::filesystem::path& folder)
{
    if (folder.empty()) return std::nullopt;
    const auto path = files::findIgnoringCase(folder, "Anons.bmp");
    if (!path) return std::nullopt;
    QImageReader reader(QString::fromStdString(path->string()));
    QImage picture = reader.read();
    if (picture.isNull()) return std::nullopt;
    return picture.convertToFormat(QImage::Format_RGB32);
}

// The announcement stretched over the window inside a rounded frame.
QImage framedAnnouncement(const QImage& picture, QSize size, int corner, const QColor& frame)
{
    QImage out(size, QImage::Format_RGB32);
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(out.rect(), picture);
    p.setPen(QPen(frame, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRect(2, 2, size.width() - 4, size.height() - 4), corner / 2.0, corner / 2.0);
    return out;
}

QImage hatchedPlaceholder(const QImage& background, const QColor& frame)
{
    QImage out = background.convertToFormat(QImage::Format_RGB32);
    // Painting detaches out from pixels it may share with background, which stays unchanged.
    QPainter p(&out);
    p.setPen(QPen(frame, 2));
    p.setBrush(QBrush(frame, Qt::DiagCrossPattern));
    p.drawRoundedRect(QRect(2, 2, out.width() - 4, out.height() - 4), 15, 15);
    return out;
}

} // namespace

void IdlePicture::prepare(const std::filesystem::path& testFolder, const std::filesystem::path& setFolder,
                          const QImage& background, const QColor& frame)
{
    ++counter_;
    const QSize size = background.size();
    if (const auto own = announcement(testFolder)) {
        // Back to 0, so the next test without its own picture counts as the first again.
        counter_ = 0;
        picture_ = framedAnnouncement(*own, size, 30, frame);
    } else if (counter_ == 1) {
        if (const auto set = announcement(setFolder)) picture_ = framedAnnouncement(*set, size, 29, frame);
        else {
            // cacheKey changes when the background's pixels do, so a new background or frame
            // colour forces a redraw.
            if (placeholder_.isNull() || placeholderOf_ != background.cacheKey() || placeholderFrame_ != frame.rgb()) {
                placeholder_ = hatchedPlaceholder(background, frame);
                placeholderOf_ = background.cacheKey();
                placeholderFrame_ = frame.rgb();
            }
            picture_ = placeholder_;
        }
    }
}
