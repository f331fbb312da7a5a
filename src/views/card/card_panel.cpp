/*
 * Builds the registration card in the task area and turns the pupil's choices on it into acts.
 * showCard() measures the fields from their fonts, has the card drawn around those sizes, and
 * centres each field in the box the drawing reports. The fields are created once and reused, so a
 * new card hides the old ones first. With class lists the class is fixed and a pupil is picked
 * from a list; otherwise number and letter are chosen and the name is typed.
 */
#include "content/test_sets.h"
#include "core/cp1251.h"
#include "platform/font_catalogue.h"
#include "platform/keyboard_language_filter.h"
#include "platform/qt_text.h"
#include "presentation/main_screen_look.h"
#include "presentation/start_card.h"
#include "run/registration_card.h"
#include "views/card/card_drop_down.h"
#include "views/card/card_name_field.h"
#include "views/card/card_panel.h"
#include "views/picture_box.h"

#include <QPainter>

namespace {

const QColor kPanelText(80, 80, 80);
const QString kFace = QStringLiteral("Arial");


// A panel as high as a list line of its font with a little air.
int panelHeight(const QFont& font) { return QFontMetrics(font).height() + 6; }

} // namespace

CardPanel::CardPanel(ViewContext& context) : context_(context) {}

CardPanel::~CardPanel() = default;

void CardPanel::createFields()
{
    // number_ stands for all the fields: they are made together, so a second card reuses them and
    // connects no signal twice.
    if (number_) return;
    QWidget* area = &context_.taskArea;
    number_ = new CardDropDown(area);
    letter_ = new CardDropDown(area);
    pupils_ = new CardDropDown(area);
    name_ = new CardNameField(area);
    keys_ = std::make_unique<KeyboardLanguageFilter>(context_.host.keyboardTranslator(),
                                                     [this] { return context_.host.language(); });
    keys_->watch(name_);
    dash_ = new QLabel(QStringLiteral("-"), area);
    dash_->setAlignment(Qt::AlignCenter);
    dash_->hide();
    QObject::connect(number_, &CardDropDown::chosen, area, [this](int, const QString&) { sendClass(); });
    QObject::connect(letter_, &CardDropDown::chosen, area, [this](int, const QString&) { sendClass(); });
    QObject::connect(pupils_, &CardDropDown::chosen, area,
                     [this](int, const QString& line) { choosePupil(line); });
    QObject::connect(name_, &CardNameField::nameChanged, area,
                     [this](const Text& name) { context_.act(PupilAct{ActKind::CardName, 0, 0, name}); });
    // A click into the name field sets Ukrainian for the keys and the selector alike.
    QObject::connect(name_, &CardNameField::clickedInto, area, [this] {
        context_.act(PupilAct{ActKind::Language, 0, static_cast<int>(InputLanguage::Ukrainian), {}});
    });
}

void CardPanel::showCard(const CardFields& fields)
{
    const MainScreenLook* look = context_.host.look();
    // Without a look there are no sizes to lay out by, and what was on show stays untouched.
    if (!look) return;
    createFields();
    hideControls();
    const ScreenLayout& l = look->layout;
    const FontCatalogue& fonts = context_.fonts;
    const int listSize = l.size(9), classSize = l.size(12);
    // The name's font follows the "За списком" setting in force.
    const int nameSize = l.size(context_.host.registersByList() ? 12 : 14);
    pupilFontSize_ = nameSize;
    const QFont listFont = fonts.font(kFace, listSize), classFont = fonts.font(kFace, classSize, true);
    const QFont nameFont = fonts.font(kFace, nameSize, true);
    const int areaWidth = context_.taskArea.width();

    // The panels cover their lists: five and four font sizes of the list wide,
    // at least wide enough for "12" and the arrow.
    const int classHeight = panelHeight(classFont);
    // Room for the arrow, taken from the panel's height in whole pixels: a height of 30 gives 30 *
    // 3 / 4 + 4 = 26.
    const int arrow = classHeight * 3 / 4 + 4;
    const QSize numberSize(std::max(5 * FontCatalogue::pixelsOfPoints(listSize),
                                    QFontMetrics(classFont).horizontalAdvance(QStringLiteral("12")) + arrow + 8),
                           classHeight);
    const QSize letterSize(std::max(4 * FontCatalogue::pixelsOfPoints(listSize),
                                    QFontMetrics(classFont).horizontalAdvance(QStringLiteral("Д")) + arrow + 8),
                           classHeight);
    // The name's box, a field's font size wider than the field on either
    // side, stays inside the card's frame on wide screens too.
    const CardPictures cards(*look, fonts);
    // At most seven tenths of the task area, 560 pixels of 800, and less where the card's frame
    // leaves less room.
    const int nameWidth = std::min(areaWidth * 7 / 10, cards.nameFieldRoom(nameSize));
    const QSize nameFieldSize(nameWidth, panelHeight(nameFont));

    RegistrationFields sizes;
    sizes.classNumber = numberSize;
    sizes.classLetter = letterSize;
    sizes.name = nameFieldSize;
    sizes.classFontSize = classSize;
    sizes.nameFontSize = nameSize;
    const std::filesystem::path setFolder = context_.host.setFolder();
    const SetTitle title = setFolder.empty() ? SetTitle{} : readSetTitle(setFolder);
    const RegistrationCard card = cards.BuildRegistrationCard(title, today(), sizes);
    context_.host.clearTaskArea();
    context_.taskArea.drawOver(card.picture, cards.position());

    // Each field in the middle of the box drawn for it.
    const QPoint origin = cards.position();
    // Half the spare room goes to each side: a field of 80 by 30 in a box of 100 by 40 starts 10
    // right and 5 down from the box's corner. The boxes count from the card's own corner, so its
    // position is added.
    const auto in = [&origin](const QRect& box, QSize field) {
        return QRect(origin + box.topLeft() + QPoint((box.width() - field.width()) / 2, (box.height() - field.height()) / 2),
                     field);
    };
    const QColor panel = QColor::fromRgb(look->box);

    QStringList numbers;
    for (int n = 1; n <= kClassNumbers; ++n) numbers << QString::number(n);
    number_->setGeometry(in(card.classNumberBox, numberSize));
    // Rows count from zero, so the list starts on the largest number.
    number_->setItems(numbers, listFont, numberSize.width(), kClassNumbers - 1);
    QStringList letters;
    for (const Text& letter : classLetters()) letters << qtText(letter);
    // The blank line lets the pupil take no letter; sendClass() trims it to an empty text.
    letters << QStringLiteral(" ");
    letter_->setGeometry(in(card.classLetterBox, letterSize));
    letter_->setItems(letters, listFont, letterSize.width());
    for (CardDropDown* d : {number_, letter_}) {
        d->setPanelFont(classFont);
        d->setColours(panel, kPanelText);
        d->setArrowEnabled(!fields.classLists);
        d->setText(QString());
        d->show();
    }
    if (fields.classLists) {
        number_->setText(fields.classNumber > 0 ? QString::number(fields.classNumber) : QString());
        letter_->setText(qtText(fields.classLetter));
    }
    // QRect::right() is the last pixel inside, hence the 1: a panel at 100, 40 wide, ends at 139
    // and the dash starts at 140.
    const int gapLeft = number_->geometry().right() + 1;
    dash_->setFont(classFont);
    dash_->setStyleSheet(QStringLiteral("color: rgb(80, 80, 80); background: transparent;"));
    dash_->setGeometry(gapLeft, number_->y(), letter_->x() - gapLeft, classHeight);
    dash_->show();

    const QRect nameRect = in(card.nameBox, nameFieldSize);
    if (fields.classLists) {
        QStringList lines;
        for (const Text& line : fields.pupils) lines << qtText(line);
        pupils_->setGeometry(nameRect);
        pupils_->setItems(lines, nameFont, nameFieldSize.width());
        pupils_->setPanelFont(nameFont);
        pupils_->setColours(panel, kPanelText);
        pupils_->setText(QString());
        pupils_->show();
    } else {
        QPalette p = name_->palette();
        p.setColor(QPalette::Base, panel);
        p.setColor(QPalette::Text, kPanelText);
        name_->setPalette(p);
        name_->setFont(nameFont);
        name_->setGeometry(nameRect);
        name_->empty();
        name_->show();
        name_->setFocus(Qt::OtherFocusReason);
    }
}

void CardPanel::hideControls()
{
    // Before the first card there is nothing to hide, and the other pointers are null as well.
    if (!number_) return;
    for (CardDropDown* d : {number_, letter_, pupils_}) {
        d->hideList();
        d->hide();
    }
    name_->empty();
    name_->hide();
    dash_->hide();
}

// Sends number and letter together whichever of them changed, reading both from the panels, so a
// panel must show its new line before it emits chosen. A number not yet chosen goes out as 0, and
// a blank letter as an empty text.
void CardPanel::sendClass()
{
    const QString number = number_->text();
    const Text letter = cp1251Text(letter_->text().trimmed());
    context_.act(PupilAct{ActKind::CardClass, 0, number.isEmpty() ? 0 : number.toInt(), letter});
}

void CardPanel::choosePupil(const QString& line)
{
    // A long line is shown a point smaller, and smaller still where it
    // would not fit the panel.
    int size = line.size() > 27 ? pupilFontSize_ - 1 : pupilFontSize_;
    const int room = pupils_->arrowRect().left() - 8;
    QFont font = context_.fonts.font(kFace, size, true);
    // Shrinks by one point a turn until the line fits left of the arrow, less 8 pixels. With
    // pupilFontSize_ at 14, a line of 30 characters starts at 13 while one of 27 starts at 14. The
    // loop ends at 7 even if the line is still too wide.
    while (size > 7 && QFontMetrics(font).horizontalAdvance(line) > room)
        font = context_.fonts.font(kFace, --size, true);
    // Set on every choice, so a short line after a long one gets its full size back.
    pupils_->setPanelFont(font);
    pupils_->setText(line);
    context_.act(PupilAct{ActKind::CardPupil, 0, 0, cp1251Text(line)});
}
