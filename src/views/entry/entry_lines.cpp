/*
 * Manages up to three typed answer lines under the answer windows and the selector for the
 * keyboard language. build() makes the widgets once; showLines() then places, clears, unlocks and
 * paints the lines. Keys pass through a language filter that is given keyTaken() as its check, and
 * each edit goes out as a cp1251 act. Background, text colour and weight are stored apart from the
 * widgets, so paintLine() can rebuild a line's whole style from them.
 */
#include "core/cp1251.h"
#include "formats/entry/entry_text.h"
#include "platform/font_catalogue.h"
#include "platform/qt_text.h"
#include "presentation/main_screen_look.h"
#include "views/entry/entry_lines.h"
#include "views/picture_box.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace {



QColor backgroundOf(LineColour colour)
{
    switch (colour) {
    case LineColour::Plain: return {255, 255, 128};
    case LineColour::Correct: return {64, 255, 128};
    case LineColour::Wrong: return {255, 144, 64};
    case LineColour::Hint: return {160, 160, 255};
    }
    return {255, 255, 128};
}

// The leading space insets the text on the panel; the selector's own entries cut it off again with
// mid(1).
QString panelText(InputLanguage language)
{
    return QLatin1Char(' ') + QString::fromLatin1(languageCode(language).data(),
                                                  static_cast<int>(languageCode(language).size()));
}

} // namespace

// Typing into the selector or its list is swallowed; Escape still closes the list.
class EntryLines::SelectorKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) return false;
        return static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape;
    }
};

EntryLines::EntryLines(ViewContext& context) : context_(context) {}

EntryLines::~EntryLines() = default;

void EntryLines::build()
{
    // lines_[1] serves as the mark that all the widgets exist, so build() may be called before
    // every use.
    if (lines_[1]) return;
    const ScreenLayout& l = context_.layout;
    keys_ = std::make_unique<KeyboardLanguageFilter>(
        context_.host.keyboardTranslator(), [this] { return context_.host.language(); });
    keys_->setKeyCheck([this](QWidget* target, const QKeyEvent& key) { return keyTaken(target, key); });
    QFont font = context_.fonts.font(QStringLiteral("Arial"), l.size(12));
    for (int k = 1; k <= 3; ++k) {
        auto* line = new QLineEdit(&context_.taskArea);
        line->setObjectName(QStringLiteral("Edit%1").arg(k));
        line->setFont(font);
        line->setMaxLength(static_cast<int>(kLineCapacity));
        line->setContextMenuPolicy(Qt::NoContextMenu);
        line->setFrame(true);
        line->hide();
        keys_->watch(line);
        // textEdited reports the pupil's typing but not setText(), so lines filled from code send
        // no act.
        QObject::connect(line, &QLineEdit::textEdited, line, [this, k](const QString& text) {
            if (context_.act) context_.act(PupilAct{ActKind::LineText, k, 0, cp1251Text(text)});
        });
        lines_[static_cast<std::size_t>(k)] = line;
    }
    selector_ = new QComboBox(&context_.window);
    selector_->setObjectName(QStringLiteral("ComboBox3"));
    selector_->setFocusPolicy(Qt::NoFocus);
    QFont small = context_.fonts.font(QStringLiteral("MS Sans Serif"), l.size(8));
    selector_->setFont(small);
    // The order must match the values of InputLanguage: the row goes out as the language in the
    // act, and showLanguage() turns the language back into a row.
    for (InputLanguage language : {InputLanguage::Ukrainian, InputLanguage::English, InputLanguage::Russian})
        selector_->addItem(panelText(language).mid(1));
    selector_->adjustSize();
    selector_->move(l.size(480), 0);
    selector_->hide();
    selectorKeys_ = std::make_unique<SelectorKeys>();
    selector_->installEventFilter(selectorKeys_.get());
    selector_->view()->installEventFilter(selectorKeys_.get());
    // The label covers the selector's text field and shows the language in its place; letting the
    // mouse through keeps a click on it opening the list.
    panel_ = new QLabel(selector_);
    panel_->setFont(small);
    panel_->setAutoFillBackground(true);
    panel_->setAttribute(Qt::WA_TransparentForMouseEvents);
    QStyleOptionComboBox option;
    option.initFrom(selector_);
    option.rect = selector_->rect();
    panel_->setGeometry(
        selector_->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, selector_));
    QObject::connect(selector_, &QComboBox::activated, selector_, [this](int index) {
        if (context_.act) context_.act(PupilAct{ActKind::Language, 0, index, {}});
    });
}

// Decides whether a key may reach a line; true lets it pass. Keys without printable text pass
// because they insert no character, and a read-only line refuses changes by itself. A printable
// character passes only if it comes alone, exists in cp1251 and lineTakesKey() accepts it for the
// line's present text.
bool EntryLines::keyTaken(QWidget* target, const QKeyEvent& key) const
{
    const auto* line = qobject_cast<const QLineEdit*>(target);
    if (!line || line->isReadOnly()) return true;
    // Nothing comes in past the key rule, the clipboard included.
    if (key.matches(QKeySequence::Paste)) return false;
    if (key.key() == Qt::Key_Backspace) return true;
    const QString text = key.text();
    if (text.isEmpty() || !text.at(0).isPrint()) return true; // cursor keys, Delete, ...
    if (text.size() != 1) return false;
    const int byte = cp1251::fromUnicode(text.at(0).unicode());
    if (byte < 0) return false; // a character the answers cannot hold
    return lineTakesKey(cp1251Text(line->text()), static_cast<unsigned char>(byte));
}

// A line under its prompt takes the room down to the next window (at most
// twice the design's 24 pixels), and its text stands as large as the room
// lets it, up to the prompt's own size: a typed answer reads beside a
// prompt of 64 points.
void EntryLines::placeLine(int k)
{
    const QRect window = context_.host.answerWindow(k);
    const ScreenLayout& l = context_.layout;
    const int below = k < context_.host.answerWindowCount() ? context_.host.answerWindow(k + 1).top()
                                                             : context_.taskArea.height();
    // QRect::bottom() is the last pixel inside, hence the 1. A window from 100, 50 high, ends at
    // 149; with the next at 200 the gap is 50, and an l.y(4) of 4 leaves 46.
    const int room = below - window.bottom() - 1 - l.y(4);
    // The floor of 22 in both limits keeps the line from getting too low on a small screen and the
    // lower limit from passing the upper, which std::clamp requires.
    const int height = std::clamp(room, std::max(l.y(24), 22), std::max(l.y(48), 22));
    QLineEdit* line = lines_[static_cast<std::size_t>(k)];
    line->setGeometry(window.left(), window.top() + window.height(), window.width(), height);

    const int smallest = FontCatalogue::pixelsOfPoints(l.size(12));
    const int cell = context_.host.answersCell();
    // The prompt's size is the cell and a third in whole points, 16 for a cell of 12; without a
    // cell the smallest size is used.
    const int prompt = cell > 0 ? FontCatalogue::pixelsOfPoints(cell + cell / 3) : smallest;
    // A height of 46 gives (46 - 8) * 100 / 115 = 33 pixels. The prompt's size caps this, but the
    // smallest size wins over both.
    const int pixels = std::max(smallest, std::min(prompt, (height - 8) * 100 / 115));
    QFont font = line->font();
    font.setPixelSize(pixels);
    line->setFont(font);
}

void EntryLines::paintLine(int k)
{
    QLineEdit* line = lines_[static_cast<std::size_t>(k)];
    const QColor back = backgroundOf(colours_[static_cast<std::size_t>(k)]);
    line->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid rgb(96, 96, 96);"
                                       " font-weight: %3; padding-left: 2px; }")
                            .arg(back.name(), textColour_.name(), bold_ ? QStringLiteral("bold")
                                                                       : QStringLiteral("normal")));
}

void EntryLines::hideControls()
{
    if (!lines_[1]) return;
    for (int k = 1; k <= 3; ++k) lines_[static_cast<std::size_t>(k)]->hide();
    selector_->hide();
}

void EntryLines::showLines(int count)
{
    build();
    for (int k = 1; k <= 3; ++k) {
        QLineEdit* line = lines_[static_cast<std::size_t>(k)];
        // A line needs both a request and an answer window to stand under; the rest are hidden,
        // not deleted.
        if (k > count || k > context_.host.answerWindowCount()) {
            line->hide();
            continue;
        }
        placeLine(k);
        // The widgets are reused, so the text, lock and colour of the last task are undone here.
        line->clear();
        line->setReadOnly(false);
        colours_[static_cast<std::size_t>(k)] = LineColour::Plain;
        paintLine(k);
        line->show();
    }
    if (count >= 1) lines_[1]->setFocus(Qt::OtherFocusReason);
}

// Locking comes last because showLines() unlocks the lines. Texts after the third are dropped.
void EntryLines::showRecordedLines(const std::vector<Text>& texts)
{
    showLines(static_cast<int>(texts.size()));
    for (std::size_t k = 1; k <= texts.size() && k <= 3; ++k) lines_[k]->setText(qtText(texts[k - 1]));
    lockLines();
}

void EntryLines::setLineText(int k, const Text& text)
{
    if (k < 1 || k > 3 || !lines_[1]) return;
    lines_[static_cast<std::size_t>(k)]->setText(qtText(text));
}

void EntryLines::colourLine(int k, LineColour colour)
{
    if (k < 1 || k > 3 || !lines_[1]) return;
    // Remembered, so that applyTextLook() can repaint the line without losing its colour.
    colours_[static_cast<std::size_t>(k)] = colour;
    paintLine(k);
}

void EntryLines::lockLines()
{
    if (!lines_[1]) return;
    for (int k = 1; k <= 3; ++k) lines_[static_cast<std::size_t>(k)]->setReadOnly(true);
}

void EntryLines::showSelector(InputLanguage language)
{
    build();
    showLanguage(language);
    const MainScreenLook* look = context_.host.look();
    QPalette palette = panel_->palette();
    palette.setColor(QPalette::Window, look ? QColor::fromRgb(look->box) : QColor(Qt::white));
    palette.setColor(QPalette::WindowText, QColor(0, 0, 128));
    panel_->setPalette(palette);
    // Shown in every window mode: the keys are translated by the program
    // itself, so the selector is the pupil's only way to another language.
    selector_->show();
    selector_->raise();
}

void EntryLines::showLanguage(InputLanguage language)
{
    build();
    // Signals are held back while the row is set from code, so a language set by the program is
    // not reported as a change.
    const QSignalBlocker quiet(selector_);
    selector_->setCurrentIndex(static_cast<int>(language));
    panel_->setText(panelText(language));
}

void EntryLines::applyTextLook(const QColor& colour, bool bold)
{
    textColour_ = colour;
    bold_ = bold;
    // Before build() the look is only stored; showLines() paints with it later.
    if (!lines_[1]) return;
    for (int k = 1; k <= 3; ++k) paintLine(k);
}
