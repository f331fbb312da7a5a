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

namespace {

MainScreenLook cardLookOf(const MainScreenLook& look)
{
    MainScreenLook c;
    c.layout = look.layout;
    c.rects = look.rects;
    c.theme = look.theme;
    c.box = look.box;
    c.archColour = look.archColour;
    c.cardTexture = look.cardTexture;
    c.emblem = look.emblem;
    c.pieces.taskArea = look.pieces.taskArea;
    return c;
}

} // namespace

CardPictures::CardPictures(const MainScreenLook& look, const FontCatalogue& fonts, int bands)
    : look_(cardLookOf(look)), fonts_(fonts), bands_(std::max(bands, 1))
{
}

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

int CardPictures::faceInset(QSize layer) const
{
    if (look_.theme->cardFrame == CardFrameStyle::Ears) return std::min(layer.width(), layer.height()) / 12 + kFramePen / 2;
    return kFramePen;
}

int CardPictures::aboveFrame(int y, int height, QSize layer) const
{
    return std::min(y, layer.height() - faceInset(layer) - faceMargin(layer) / 2 - height);
}

int CardPictures::nameAnchorX(QSize layer) const { return onFace(R(0.08 * layer.width()), layer); }

int CardPictures::nameFieldRoom(int nameFontSize) const
{
    const QSize card = registrationCardSize();
    const QSize layer(3 * card.width(), 3 * card.height());
    const int right = layer.width() - faceInset(layer) - faceMargin(layer);
    return std::max(0, (right - nameAnchorX(layer) - 5 * nameFontSize) / 3);
}

// The background under rows [top, top + rows) of the card at triple size,
// with the theme's frame; under a colour theme the inside is flooded white
// from the band's row nearest the middle of the card, and that white
// (sampled before any content is drawn) lets the card's texture through.
// The inside of every frame style is one run of pixels across each row, so
// a band reaching past the frame's corners floods as the whole layer would.
QImage CardPictures::frameBand(QSize card, int top, int rows) const
{
    const QImage piece = pieceUnder(card);
    QImage band = tripled(piece.copy(0, top / 3, piece.width(), rows / 3));
    const QSize layer(3 * card.width(), 3 * card.height());
    const QRgb frame = look_.archColour;
    strokeFrame(band, cardFramePath(layer, look_.theme->cardFrame, kFramePen).translated(0, -top), frame, kFramePen);
    const int middle = std::clamp(layer.height() / 2, top, top + rows - 1);
    if (look_.colourTheme()) whitenInside(band, QPoint(layer.width() / 2, middle - top), frame);
    return band;
}

QRgb CardPictures::keyOf(QSize card) const
{
    const QSize layer(3 * card.width(), 3 * card.height());
    const int row = layer.height() / 3, top = row / 3 * 3;
    return frameBand(card, top, 3).pixel(layer.width() / 10, row - top);
}

// The reduction works on blocks of three rows, so the bands join seamlessly;
// the texture is laid out a band at a time as well.
void CardPictures::finishBand(QImage& out, const QImage& band, int top, QRgb key) const
{
    QPainter into(&out);
    // Without a colour theme nothing of the layer is see-through: a key
    // taken from the bare background would open holes wherever its colour recurs.
    if (!look_.colourTheme()) {
        into.drawImage(0, top / 3, raster::reduce3x3(band));
        return;
    }
    constexpr int kStrip = 96; // rows of the triple-size layer, a multiple of three
    const QImage& tile = look_.cardTexture;
    for (int from = 0; from < band.height(); from += kStrip) {
        const int rows = std::min(kStrip, band.height() - from);
        QImage face(band.width(), rows, QImage::Format_RGB32);
        face.fill(Qt::white);
        if (!tile.isNull()) {
            // Every other tile is mirrored, across and down, so that each
            // meets its neighbours edge to edge: the texture shows no seams.
            QPainter p(&face);
            const int tw = tile.width(), th = tile.height();
            for (int y = -((top + from) % th); y < rows; y += th) {
                const bool down = ((top + from + y) / th) % 2 == 1;
                for (int x = 0; x < band.width(); x += tw) {
                    const bool across = (x / tw) % 2 == 1;
                    p.save();
                    p.translate(x + (across ? tw : 0), y + (down ? th : 0));
                    p.scale(across ? -1 : 1, down ? -1 : 1);
                    p.drawImage(0, 0, tile);
                    p.restore();
                }
            }
        }
        const QImage strip(band.constScanLine(from), band.width(), rows, band.bytesPerLine(), QImage::Format_RGB32);
        into.drawImage(0, (top + from) / 3, keyedReduction(face, strip, key));
    }
}

// The card is drawn a band of rows at a time (the content once per band,
// shifted up by the band's top) and each band reduced before the next one
// is made: the whole layer at triple size, some 20 MB on a large screen,
// never exists.
QImage CardPictures::drawInBands(QSize card, const std::function<void(CardBand&)>& content) const
{
    QImage out(card, QImage::Format_RGB32);
    if (out.isNull()) return out;
    const QRgb key = keyOf(card);
    const int height = 3 * card.height();
    const int bandRows = 3 * ((card.height() + bands_ - 1) / bands_);
    for (int top = 0; top < height; top += bandRows) {
        CardBand band{frameBand(card, top, std::min(bandRows, height - top)), top, 3 * card.width(), height};
        content(band);
        finishBand(out, band.layer, top, key);
    }
    return out;
}

void CardBand::begin(QPainter& p)
{
    p.begin(&layer);
    prepareLayerPainter(p);
    p.translate(0, -top);
}

void CardPictures::drawHeading(QPainter& p, int width, const SetTitle& title) const
{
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
            raised(p, centredAt(p, lines[k], width, top + k * step), lines[k], look_.archColour);
}

QImage CardPictures::BuildStartCard(const SetTitle& title, const CardDate& date, int blinkFrame) const
{
    return drawInBands(startCardSize(), [&](CardBand& band) {
        const int w = band.width, h = band.height;
        QPainter p;
        band.begin(p);
        drawHeading(p, w, title);
        const ScreenLayout& l = look_.layout;
        const QColor frame = QColor::fromRgb(look_.archColour);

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
            raster::drawTransparent(band.layer, to.translated(0, -band.top), emblem, emblem.rect());
            band.begin(p);
        }

        p.setFont(fonts_.font(QStringLiteral("Courier New"), 3 * l.size(12), true, true));
        const QString dated = startCardDateLine(date);
        const int datedTop = aboveFrame(R(0.87 * h), textCell(p.font(), dated).height(), QSize(w, h));
        raised(p, centredAt(p, dated, w, datedTop), dated, look_.archColour, QPoint(3, 0));
    });
}

RegistrationCard CardPictures::BuildRegistrationCard(const SetTitle& title, const CardDate& date,
                                                     const RegistrationFields& fields) const
{
    const QSize card = registrationCardSize();
    const int w = 3 * card.width(), h = 3 * card.height();
    const QSize layer(w, h);
    RegistrationCard result;
    result.classNumberAnchor = QPoint(R(0.24 * w), R(0.72 * h) - 20);
    result.classLetterAnchor = result.classNumberAnchor + QPoint(6 * fields.classNumber.width(), 0);
    result.nameAnchor = QPoint(nameAnchorX(layer), R(0.54 * h) - 15);
    const QSize classBox(3 * fields.classNumber.width() + 5 * fields.classFontSize,
                         3 * fields.classNumber.height() + 20);
    const QSize letterBox(3 * fields.classLetter.width() + 5 * fields.classFontSize,
                          3 * fields.classLetter.height() + 20);
    const QSize nameBox(3 * fields.name.width() + 5 * fields.nameFontSize, 3 * fields.name.height() + 15);
    const auto single = [](QPoint at, QSize size) { return QRect(at / 3, size / 3); };
    result.classNumberBox = single(result.classNumberAnchor, classBox);
    result.classLetterBox = single(result.classLetterAnchor, letterBox);
    result.nameBox = single(result.nameAnchor, nameBox);

    result.picture = drawInBands(card, [&](CardBand& band) {
        QPainter p;
        band.begin(p);
        drawHeading(p, w, title);
        p.setFont(fonts_.font(QStringLiteral("Courier New"), 3 * look_.layout.size(12), true));
        const int captionLeft = onFace(w / 20, layer);
        raised(p, QPoint(captionLeft, R(0.46 * h)), QStringLiteral("Прізвище, ім`я"), look_.archColour);
        raised(p, QPoint(captionLeft, R(0.72 * h)), QStringLiteral("Клас"), look_.archColour);
        p.setPen(QPen(QColor::fromRgb(look_.archColour), 4));
        p.setBrush(QColor::fromRgb(look_.box));
        for (const QRect& box : {QRect(result.classNumberAnchor, classBox), QRect(result.classLetterAnchor, letterBox),
                                 QRect(result.nameAnchor, nameBox)})
            p.drawRoundedRect(box, 17.5, 17.5);

        p.setFont(fonts_.font(QStringLiteral("Courier New"), 3 * look_.layout.size(12), true, true));
        const QString year = QStringLiteral("%1 рік").arg(date.year);
        const int yearTop = aboveFrame(R(0.89 * h), textCell(p.font(), year).height(), layer);
        raised(p, centredAt(p, year, w, yearTop), year, look_.archColour, QPoint(3, 0));
    });
    return result;
}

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
