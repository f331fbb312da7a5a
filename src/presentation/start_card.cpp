#include "presentation/start_card.h"
#include "platform/qt_text.h"

#include "core/files.h"
#include "core/line_reader.h"
#include "core/rounding.h"
#include "platform/font_catalogue.h"
#include "presentation/card_frames.h"
#include "presentation/main_screen_look.h"
#include "presentation/raster_toolkit.h"
#include "presentation/triple_layer.h"

#include <QDate>
#include <QPainter>

namespace {

constexpr int kFramePen = 12;
const QColor kNavy(0, 0, 128);


// Text centred across the layer with its top at y.
QPoint centredAt(const QPainter& p, const QString& text, int layerWidth, int y)
{
    return {(layerWidth - textCell(p.font(), text).width()) / 2, y};
}

// A text in navy, raised by a copy in the frame colour one pixel up and
// left. The light copy goes underneath: over the navy it would cover all
// but a sliver of it and leave the text pale on the light card.
void raised(QPainter& p, QPoint at, const QString& text, QRgb frame, QPoint lift = QPoint(1, 1))
{
    p.setPen(QColor::fromRgb(frame));
    drawTextAt(p, at - lift, text);
    p.setPen(kNavy);
    drawTextAt(p, at, text);
}

} // namespace

SetTitle readSetTitle(const std::filesystem::path& setFolder)
{
    SetTitle title;
    const auto path = files::findIgnoringCase(setFolder, "user.txt");
    if (!path) return title;
    const auto bytes = files::read(*path, {fileLimits::kSmallText, false});
    if (!bytes) return title;
    const std::vector<Text> lines = splitLines(*bytes);
    const auto line = [&lines](std::size_t i) { return i < lines.size() ? lines[i] : Text(); };
    if (!line(0).empty()) title.subject = line(0);
    if (!line(1).empty()) title.subtitle = line(1);
    for (std::size_t k = 0; k < title.institution.size(); ++k) title.institution[k] = line(2 + k);
    return title;
}

CardDate today()
{
    const QDate d = QDate::currentDate();
    return {d.day(), d.month(), d.year()};
}

QString startCardDateLine(const CardDate& date)
{
    static const char* const kMonths[] = {"січня",  "лютого",  "березня", "квітня",   "травня",    "червня",
                                          "липня",  "серпня",  "вересня", "жовтня",   "листопада", "грудня"};
    const int m = std::clamp(date.month, 1, 12);
    return QStringLiteral("%1 %2 %3 р.").arg(date.day).arg(QString::fromUtf8(kMonths[m - 1])).arg(date.year);
}

CardPictures::CardPictures(const MainScreenLook& look, const FontCatalogue& fonts) : look_(look), fonts_(fonts) {}

QPoint CardPictures::position() const { return {look_.layout.x(25), look_.layout.y(100)}; }

QSize CardPictures::startCardSize() const
{
    return {look_.rects.taskArea.width - look_.layout.x(50), look_.rects.taskArea.height - look_.layout.y(150)};
}

QSize CardPictures::registrationCardSize() const
{
    return {look_.rects.taskArea.width - look_.layout.x(50), look_.rects.taskArea.height - look_.layout.y(220)};
}

QImage CardPictures::pieceUnder(QSize card) const { return look_.pieces.taskArea.copy(QRect(position(), card)); }

// The background under the card at triple size with the theme's frame; under
// a colour theme its inside is flooded white, and that white (sampled before
// any content is drawn) lets the card's texture through.
QImage CardPictures::frameLayer(QSize card, QRgb* key) const
{
    QImage layer = tripled(pieceUnder(card));
    const QRgb frame = look_.archColour;
    strokeFrame(layer, cardFramePath(layer.size(), look_.theme->cardFrame, kFramePen), frame, kFramePen);
    if (look_.colourTheme()) whitenInside(layer, QPoint(layer.width() / 2, layer.height() / 2), frame);
    *key = layer.pixel(layer.width() / 10, layer.height() / 3);
    return layer;
}

// Band by band: the texture is never laid out at the card's full triple
// size, which would double the memory the card takes while it is built. The
// reduction works on blocks of three rows, so the bands join seamlessly.
QImage CardPictures::finish(const QImage& layer, QRgb key) const
{
    // Without a colour theme nothing of the layer is see-through: a key
    // taken from the bare background would open holes wherever its colour recurs.
    if (!look_.colourTheme()) return raster::reduce3x3(layer);
    constexpr int kBand = 96; // rows of the triple-size layer, a multiple of three
    QImage out(layer.width() / 3, layer.height() / 3, QImage::Format_RGB32);
    if (out.isNull() || layer.format() != QImage::Format_RGB32) return keyedReduction(tiled(look_.cardTexture, layer.size()), layer, key);
    const QImage& tile = look_.cardTexture;
    QPainter into(&out);
    for (int top = 0; top < 3 * out.height(); top += kBand) {
        const int rows = std::min(kBand, 3 * out.height() - top);
        QImage face(layer.width(), rows, QImage::Format_RGB32);
        face.fill(Qt::white);
        if (!tile.isNull()) {
            QPainter p(&face);
            for (int y = -(top % tile.height()); y < rows; y += tile.height())
                for (int x = 0; x < layer.width(); x += tile.width()) p.drawImage(x, y, tile);
        }
        const QImage band(layer.constScanLine(top), layer.width(), rows, layer.bytesPerLine(), QImage::Format_RGB32);
        into.drawImage(0, top / 3, keyedReduction(face, band, key));
    }
    return out;
}

void CardPictures::drawHeading(QImage& layer, const SetTitle& title) const
{
    QPainter p(&layer);
    prepareLayerPainter(p);
    p.setFont(fonts_.font(QStringLiteral("Courier New"), 3 * look_.layout.size(11), true));
    const QString lines[10] = {{},
                               QStringLiteral("У К Р А Ї Н А"),
                               {},
                               qtText(title.institution[0]),
                               {},
                               qtText(title.institution[1]),
                               qtText(title.institution[2]),
                               qtText(title.institution[3]),
                               {},
                               {}};
    const int top = 3 * look_.layout.y(25), step = 3 * look_.layout.y(13);
    for (int k = 0; k < 10; ++k)
        if (!lines[k].isEmpty())
            raised(p, centredAt(p, lines[k], layer.width(), top + k * step), lines[k], look_.archColour);
}

QImage CardPictures::BuildStartCard(const SetTitle& title, const CardDate& date, int blinkFrame) const
{
    const QSize card = startCardSize();
    QRgb key = kWhite;
    QImage layer = frameLayer(card, &key);
    const int w = layer.width(), h = layer.height();
    drawHeading(layer, title);
    const ScreenLayout& l = look_.layout;
    const QColor frame = QColor::fromRgb(look_.archColour);
    QPainter p(&layer);
    prepareLayerPainter(p);

    p.setFont(fonts_.font(QStringLiteral("Courier New"), 3 * l.size(17), true));
    const QString subject = qtText(title.subject);
    const QPoint at = centredAt(p, subject, w, 4 * h / 9);
    p.setPen(QColor(255, 255, 200));
    drawTextAt(p, at, subject);
    p.setPen(Qt::black);
    drawTextAt(p, at + QPoint(3, 3), subject);
    p.setPen(QColor(0, 160, 255));
    drawTextAt(p, at + QPoint(2, 2), subject);

    const QString subtitle = qtText(title.subtitle);
    int subtitleTop = h / 2;
    if (fonts_.IsFontInstalled(QStringLiteral("MonoType Corsiva"))) {
        p.setFont(fonts_.font(QStringLiteral("MonoType Corsiva"), 3 * l.size(15), false, true));
    } else {
        p.setFont(fonts_.font(QStringLiteral("Calibri"), 3 * l.size(12), false, true));
        subtitleTop += 3 * l.size(3);
    }
    const QPoint subtitleAt = centredAt(p, subtitle, w, subtitleTop);
    const int textWidth = textCell(p.font(), subtitle).width();
    // A navy shadow keeps the light subtitle readable on a light card.
    p.setPen(kNavy);
    drawTextAt(p, subtitleAt + QPoint(3, 3), subtitle);
    p.setPen(frame);
    drawTextAt(p, subtitleAt, subtitle);
    const int dash = std::max(1, textWidth / 40);
    const int dashY = 14 * h / 25 + (blinkFrame == 2 ? 2 : 0);
    p.setPen(QPen(frame, 3));
    for (int x = subtitleAt.x() + textWidth / 160; x < subtitleAt.x() + textWidth; x += 2 * dash)
        p.drawLine(x, dashY, std::min(x + dash, subtitleAt.x() + textWidth), dashY);

    const QImage& emblem = look_.emblem;
    if (!emblem.isNull()) {
        const QRect to((w - emblem.width()) / 2, 5 * h / 8, emblem.width(), emblem.height());
        p.end();
        raster::drawTransparent(layer, to, emblem, emblem.rect());
        p.begin(&layer);
        prepareLayerPainter(p);
    }

    p.setFont(fonts_.font(QStringLiteral("Courier New"), 3 * l.size(12), true, true));
    const QString dated = startCardDateLine(date);
    raised(p, centredAt(p, dated, w, R(0.87 * h)), dated, look_.archColour, QPoint(3, 0));
    p.end();
    return finish(layer, key);
}

RegistrationCard CardPictures::BuildRegistrationCard(const SetTitle& title, const CardDate& date,
                                                     const RegistrationFields& fields) const
{
    const QSize card = registrationCardSize();
    QRgb key = kWhite;
    QImage layer = frameLayer(card, &key);
    const int w = layer.width(), h = layer.height();
    drawHeading(layer, title);
    RegistrationCard result;
    result.classNumberAnchor = QPoint(R(0.24 * w), R(0.72 * h) - 20);
    result.classLetterAnchor = result.classNumberAnchor + QPoint(6 * fields.classNumber.width(), 0);
    result.nameAnchor = QPoint(R(0.08 * w), R(0.54 * h) - 15);
    const QSize classBox(3 * fields.classNumber.width() + 5 * fields.classFontSize,
                         3 * fields.classNumber.height() + 20);
    const QSize letterBox(3 * fields.classLetter.width() + 5 * fields.classFontSize,
                          3 * fields.classLetter.height() + 20);
    const QSize nameBox(3 * fields.name.width() + 5 * fields.nameFontSize, 3 * fields.name.height() + 15);

    QPainter p(&layer);
    prepareLayerPainter(p);
    p.setFont(fonts_.font(QStringLiteral("Courier New"), 3 * look_.layout.size(12), true));
    raised(p, QPoint(w / 20, R(0.46 * h)), QStringLiteral("Прізвище, ім`я"), look_.archColour);
    raised(p, QPoint(w / 20, R(0.72 * h)), QStringLiteral("Клас"), look_.archColour);
    p.setPen(QPen(QColor::fromRgb(look_.archColour), 4));
    p.setBrush(QColor::fromRgb(look_.box));
    for (const QRect& box : {QRect(result.classNumberAnchor, classBox), QRect(result.classLetterAnchor, letterBox),
                             QRect(result.nameAnchor, nameBox)})
        p.drawRoundedRect(box, 17.5, 17.5);

    p.setFont(fonts_.font(QStringLiteral("Courier New"), 3 * look_.layout.size(12), true, true));
    const QString year = QStringLiteral("%1 рік").arg(date.year);
    raised(p, centredAt(p, year, w, R(0.89 * h)), year, look_.archColour, QPoint(3, 0));
    p.end();
    result.picture = finish(layer, key);
    return result;
}

// Both in the fade's own format once, not again at every step.
CardFadeIn::CardFadeIn(QImage background, QImage card)
    : background_(std::move(background).convertToFormat(QImage::Format_RGB32)),
      card_(std::move(card).convertToFormat(QImage::Format_RGB32))
{
}

void CardFadeIn::prepare()
{
    if (frame_.size() == card_.size()) return;
    frame_ = background_.copy();
}

bool CardFadeIn::next()
{
    if (step_ > kSteps) return false;
    ++step_;
    if (step_ <= kSteps && background_.size() == card_.size())
        raster::crossFade(background_, card_, step_, frame_);
    else
        frame_ = card_;
    return true;
}
