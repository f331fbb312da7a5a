/*
 * Shows a help text built from a table of lines, with links that scroll it to a topic. showHelp
 * rebuilds and formats the text at each opening, resets the links, colours the window by theme and
 * starts a short rolling caption. The text holds one block per table line, in the same order, and
 * linkClicked and headingLine depend on that to find a heading by walking the table and the blocks
 * together. The height step is kept apart from all this and survives closing and reopening.
 */
#include "shell/help_window.h"
#include "platform/widget_scale.h"
#include "core/cp1251.h"
#include "core/rounding.h"
#include "platform/font_catalogue.h"
#include "shell/window_state_commands.h"

#include <QAbstractTextDocumentLayout>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextLayout>

#include <algorithm>

namespace {

const QColor kNavy(0, 0, 128), kBlue(0, 0, 255);

struct HelpColours {
    const char* theme; // UTF-8
    QColor window, text;
};

// coloursFor falls back to the row at index 7, so a row inserted before the last one would change
// the default colours.
const HelpColours kThemeColours[] = {
    {"Весна", {248, 240, 220}, {244, 240, 240}},    {"Рожева", {255, 160, 192}, {255, 220, 220}},
    {"Сланець", {128, 240, 255}, {220, 250, 255}},  {"Морська", {160, 200, 255}, {240, 228, 255}},
    {"Дощ", {225, 192, 160}, {240, 210, 210}},      {"Ялиця", {176, 255, 160}, {200, 255, 200}},
    {"Гарбуз", {255, 208, 144}, {255, 255, 192}},   {"Прозорий", {225, 192, 160}, {240, 210, 210}},
};

const HelpColours& coloursFor(const Text& themeName)
{
    const std::string name = cp1251::toUtf8(themeName);
    for (const HelpColours& c : kThemeColours)
        if (name == c.theme) return c;
    return kThemeColours[7]; // any other name stands for "Прозорий"
}

// The window's decorative picture: an open book with a question mark, drawn
// here rather than shipped.
QPixmap helpPicture()
{
    QImage image(89, 105, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath left, right;
    left.moveTo(44, 40);
    left.cubicTo(30, 32, 14, 34, 4, 40);
    left.lineTo(4, 96);
    left.cubicTo(14, 90, 30, 90, 44, 98);
    left.closeSubpath();
    right.moveTo(45, 40);
    right.cubicTo(59, 32, 75, 34, 85, 40);
    right.lineTo(85, 96);
    right.cubicTo(75, 90, 59, 90, 45, 98);
    right.closeSubpath();
    p.setPen(QPen(QColor(0, 0, 96), 1.5));
    p.setBrush(QColor(255, 250, 235));
    p.drawPath(left);
    p.drawPath(right);
    p.setPen(QPen(QColor(150, 150, 170), 1));
    for (int y = 50; y <= 84; y += 8) {
        p.drawLine(10, y, 38, y + 1);
        p.drawLine(51, y + 1, 79, y);
    }
    QFont f("DejaVu Sans", 30, QFont::Bold);
    p.setFont(f);
    p.setPen(QColor(0, 96, 255));
    p.drawText(QRect(20, 0, 50, 46), Qt::AlignCenter, "?");
    return QPixmap::fromImage(image);
}

// The selection's character format: what a look gives the part it covers.
void mergeFormat(QTextCursor& c, const QTextCharFormat& f) { c.mergeCharFormat(f); }

// FormatHelpLine: one look applied to one line of the text.
void formatHelpLine(QTextBlock block, const HelpLook& look, const FontCatalogue& fonts, double scale)
{
    QTextCursor c(block);
    c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    const QColor colour = QColor::fromRgb(look.colour);
    const bool partial = look.kind == HelpKind::Marker || look.kind == HelpKind::Lead || look.kind == HelpKind::WideMarker;
    if (!partial) {
        QTextCharFormat f;
        f.setForeground(colour);
        mergeFormat(c, f);
    }
    QTextCharFormat f;
    switch (look.kind) {
    case HelpKind::Regular:
        f.setFontWeight(QFont::Normal);
        f.setFontItalic(false);
        f.setFontUnderline(false);
        break;
    case HelpKind::Bold: f.setFontWeight(QFont::Bold); break;
    case HelpKind::Italic: f.setFontItalic(true); break;
    case HelpKind::Underlined: f.setFontUnderline(true); break;
    case HelpKind::BoldUnderlined:
        f.setFontWeight(QFont::Bold);
        f.setFontUnderline(true);
        break;
    case HelpKind::BoldItalic:
        f.setFontWeight(QFont::Bold);
        f.setFontItalic(true);
        break;
    case HelpKind::Comic: f.setFontFamilies({fonts.familyFor("Comic Sans MS")}); break;
    case HelpKind::Marker:
    case HelpKind::WideMarker:
    case HelpKind::Lead: {
        const int count = look.kind == HelpKind::Marker ? 2 : look.kind == HelpKind::WideMarker ? 4 : 14;
        c.setPosition(block.position());
        // A block's length counts its closing separator, so length() - 1 is the text alone. The
        // minimum keeps the selection inside a short line: a Lead on a line of 9 characters covers
        // 9, not 14.
        c.setPosition(block.position() + std::min(count, block.length() - 1), QTextCursor::KeepAnchor);
        f.setForeground(colour);
        if (look.kind == HelpKind::Lead) f.setFontWeight(QFont::Bold);
        // The markers are Unicode symbols, drawn by a face that has them.
        else f.setFontFamilies({QStringLiteral("DejaVu Sans")});
        break;
    }
    }
    // The size goes to whatever is selected by now: the whole line, or just the leading characters
    // for the partial kinds.
    f.setFontPointSize(look.points * scale);
    mergeFormat(c, f);
    c.clearSelection();
}

} // namespace

// ---- the links ------------------------------------------------------------------

HelpLink::HelpLink(const QString& caption, QWidget* parent) : QWidget(parent), caption_(caption)
{
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

void HelpLink::setLook(QColor colour, bool underlined)
{
    colour_ = colour;
    underlined_ = underlined;
    update();
}

void HelpLink::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QFont f = font();
    f.setUnderline(underlined_);
    p.setFont(f);
    p.setPen(colour_);
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, caption_);
}

// A link acts on the press, not the release, and with any button. There is no leave handler, so
// the look given on hovering stays until the window sets another.
void HelpLink::mousePressEvent(QMouseEvent*) { emit clicked(); }
void HelpLink::enterEvent(QEnterEvent*) { emit hovered(); }

// ---- the window -----------------------------------------------------------------

TForm9::TForm9(const FontCatalogue& fonts, QWidget* owner, double scale)
    : QWidget(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                         Qt::WindowCloseButtonHint),
      fonts_(fonts), scale_(scale)
{
    setObjectName("TForm9");
    setWindowTitle(QString::fromUtf8("Довідка"));
    setWindowModality(Qt::ApplicationModal);
    setAutoFillBackground(true);
    setFixedSize(kWidth, kHeight);

    picture_ = new QLabel(this);
    picture_->setGeometry(16, 8, 89, 105);
    picture_->setScaledContents(true);
    picture_->setPixmap(helpPicture());
    picture_->setAttribute(Qt::WA_TranslucentBackground);

    linkPanel_ = new QWidget(this);
    linkPanel_->setGeometry(128, 0, 153, 113);
    const QFont linkFont = fonts_.font("MS Sans Serif", 10, true);
    for (int t = 0; t < kHelpTopics; ++t) {
        auto* link = new HelpLink(QString::fromUtf8(kHelpLinkCaptions[t]), linkPanel_);
        link->setFont(linkFont);
        // The rows stand 20 apart and are 18 high; the fifth starts at 90 and ends at 108, within
        // the panel's 113.
        link->setGeometry(8, 10 + 20 * t, 145, 18);
        const auto topic = static_cast<HelpTopic>(t);
        connect(link, &HelpLink::clicked, this, [this, topic] { linkClicked(topic); });
        connect(link, &HelpLink::hovered, this, [this, topic] { linkHovered(topic); });
        links_[static_cast<std::size_t>(t)] = link;
    }

    text_ = new QTextEdit(this);
    text_->setGeometry(6, 120, 284, 244);
    text_->setReadOnly(true);
    text_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    text_->setLineWidth(2);
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text_->setLineWrapMode(QTextEdit::WidgetWidth);
    // The window is laid out at the design's size and grows with the screen.
    scaleWidgetTree(this, scale_);
    // This size is multiplied by the scale here, and formatHelpLine does the same with the point
    // size of each look.
    QFont body(fonts_.familyFor("Arial"));
    body.setPixelSize(scaledLength(13, scale_));
    text_->document()->setDefaultFont(body);
    text_->document()->setDocumentMargin(2);

    caption_.setInterval(200);
    connect(&caption_, &QTimer::timeout, this, &TForm9::captionTick);
}

void TForm9::formatText()
{
    // All lines go in as plain text before any is formatted, so no look carries over into the text
    // inserted after it. A line's text must hold no newline: it would open an extra block and
    // shift the looks and headings of all later lines.
    QTextDocument* doc = text_->document();
    doc->clear();
    QTextCursor c(doc);
    const auto& lines = helpLines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) c.insertBlock();
        c.insertText(QString::fromUtf8(lines[i].text));
    }
    QTextBlock block = doc->firstBlock();
    for (const HelpLine& line : lines) {
        for (const HelpLook& look : line.looks)
            formatHelpLine(block, look, fonts_, scale_);
        block = block.next();
    }
    // Room below the last line, so that the last topic too can stand at the
    // top of the panel at its tallest.
    QTextFrameFormat frame = doc->rootFrame()->frameFormat();
    // 244 + 2 * 95 = 434, the height of the text box at step 2 before scaling.
    frame.setBottomMargin(scaledLength(244 + 2 * kStepHeight, scale_));
    doc->rootFrame()->setFrameFormat(frame);
    // The typing colour goes back to black.
    QTextCharFormat black;
    black.setForeground(Qt::black);
    text_->setCurrentCharFormat(black);
    text_->moveCursor(QTextCursor::Start);
}

void TForm9::applyColours(const Text& themeName)
{
    const HelpColours& c = coloursFor(themeName);
    QPalette window = palette();
    window.setColor(QPalette::Window, c.window);
    setPalette(window);
    QPalette panel = linkPanel_->palette();
    panel.setColor(QPalette::Window, c.window);
    linkPanel_->setPalette(panel);
    // A plain child widget does not paint its own background, so the palette colour shows only
    // with this switched on.
    linkPanel_->setAutoFillBackground(true);
    QPalette text = text_->palette();
    text.setColor(QPalette::Base, c.text);
    text.setColor(QPalette::Window, c.window);
    text_->setPalette(text);
}

// Centres the window on the task area: with sx 1, an area 600 wide and a window 294 wide, it
// starts at 30 + 300 - 147 = 183 from the main window's left edge. The call returns at once,
// although the window is modal; its end is reported from closeEvent.
void TForm9::showHelp(const ScreenLayout& layout, QRect mainWindow, const Text& themeName)
{
    const int top = mainWindow.top() + R(135 * layout.sy);
    const int left = mainWindow.left() + R(30 * layout.sx) + mainScreenRects(layout).taskArea.width / 2 - width() / 2;
    move(left, top);
    formatText();
    for (HelpLink* link : links_)
        link->setLook(kNavy, false);
    applyColours(themeName);
    setWindowTitle(QString::fromUtf8("Довідка "));
    // The trailing space parts the end of the word from its beginning as the caption rolls round.
    rolling_ = windowTitle();
    captionTicks_ = 0;
    caption_.start();
    if (shownChanged_) shownChanged_(true);
    show();
    raise();
    activateWindow();
}

// Each tick shows the caption, then moves its first character to the end for the next one. The
// first tick shows the text unrotated and the eighth rotated by 7; then the timer stops, after 8 *
// 200 ms = 1.6 seconds. The owner's title rolls along with it.
void TForm9::captionTick()
{
    setWindowTitle(rolling_);
    if (parentWidget()) parentWidget()->setWindowTitle(rolling_);
    rolling_ = rolling_.mid(1) + rolling_.left(1);
    if (++captionTicks_ >= 8) caption_.stop();
}

int TForm9::linesVisible() const { return 13 + 6 * step_; }

// Counts displayed lines, so a wrapped block counts once for each of its rows. A line with at most
// one pixel left in view is passed over: scrolled to 20, a line ending at 21 is skipped and one
// ending at 36 is returned. Scrolled past all text, the result is the total number of lines.
int TForm9::firstVisibleLine() const
{
    const QTextDocument* doc = text_->document();
    const int y = text_->verticalScrollBar()->value();
    int line = 0;
    for (QTextBlock b = doc->firstBlock(); b.isValid(); b = b.next()) {
        const QTextLayout* l = b.layout();
        const QPointF at = doc->documentLayout()->blockBoundingRect(b).topLeft();
        for (int i = 0; i < l->lineCount(); ++i, ++line)
            if (at.y() + l->lineAt(i).rect().bottom() > y + 1) return line;
    }
    return line;
}

int TForm9::headingLine(HelpTopic topic) const
{
    const auto& lines = helpLines();
    int line = 0;
    QTextBlock b = text_->document()->firstBlock();
    for (std::size_t i = 0; i < lines.size() && b.isValid(); ++i, b = b.next()) {
        if (lines[i].heading == topic) return line;
        // A block that has no laid-out rows yet still counts as one line.
        line += std::max(1, b.layout()->lineCount());
    }
    return -1;
}

void TForm9::linkClicked(HelpTopic topic)
{
    // The heading becomes the first visible line: at the top of the text
    // first, then as far below it as the panel shows lines, so that the
    // text scrolls just far enough to bring that line in at the bottom.
    QTextCursor c(text_->document());
    // The cursor and the scroll bar both go back to the start, so a topic that is not in the table
    // leaves the text at its top.
    c.movePosition(QTextCursor::Start);
    text_->setTextCursor(c);
    text_->ensureCursorVisible();
    text_->verticalScrollBar()->setValue(0);
    const auto& lines = helpLines();
    QTextBlock heading = text_->document()->firstBlock();
    for (std::size_t i = 0; i < lines.size() && heading.isValid() && lines[i].heading != topic; ++i)
        heading = heading.next();
    if (heading.isValid()) {
        const QTextDocument* doc = text_->document();
        // The one exception: at the tallest step the formats' heading keeps
        // the empty line above it in view.
        QTextBlock first = heading;
        if (topic == HelpTopic::Formats && step_ == 2 && heading.previous().isValid()) first = heading.previous();
        const qreal y = doc->documentLayout()->blockBoundingRect(first).top();
        text_->verticalScrollBar()->setValue(static_cast<int>(y));
        c.setPosition(heading.position());
        // The cursor is set after scrolling. Its line is already in view by then, so making it
        // visible does not need to move the text away from the heading.
        text_->setTextCursor(c);
    }
    // A click decides only the underline and keeps each link's colour; linkHovered does the
    // reverse. Neither may reset the other's half of the look.
    for (int t = 0; t < kHelpTopics; ++t)
        links_[static_cast<std::size_t>(t)]->setLook(links_[static_cast<std::size_t>(t)]->colour(),
                                                     static_cast<HelpTopic>(t) == topic);
}

void TForm9::linkHovered(HelpTopic topic)
{
    for (int t = 0; t < kHelpTopics; ++t) {
        HelpLink* link = links_[static_cast<std::size_t>(t)];
        link->setLook(static_cast<HelpTopic>(t) == topic ? kBlue : kNavy, link->underlined());
    }
}

void TForm9::setHeightStep(int step)
{
    // Window and text box grow by the same amount, which keeps the margins around the text. Before
    // scaling, steps 0, 1 and 2 give window heights of 369, 464 and 559 and text heights of 244,
    // 339 and 434.
    step_ = std::clamp(step, 0, 2);
    setFixedSize(scaledLength(kWidth, scale_), scaledLength(kHeight + kStepHeight * step_, scale_));
    text_->resize(scaledLength(284, scale_), scaledLength(244 + kStepHeight * step_, scale_));
}

void TForm9::maximiseCommand()
{
    if (step_ < 2) setHeightStep(step_ + 1);
}

void TForm9::minimiseCommand()
{
    if (step_ > 0) setHeightStep(step_ - 1);
}

void TForm9::changeEvent(QEvent* event)
{
    // Both commands stop at the ends of the range: maximising at step 2 or minimising at step 0
    // leaves the height as it is.
    takeWindowStateCommand(*this, event, [this] { maximiseCommand(); }, [this] { minimiseCommand(); });
    QWidget::changeEvent(event);
}

void TForm9::keyPressEvent(QKeyEvent* event)
{
    // Escape goes through close(), so closeEvent stops the timer and reports the closing here too.
    if (event->key() == Qt::Key_Escape) close();
    else QWidget::keyPressEvent(event);
}

void TForm9::closeEvent(QCloseEvent* event)
{
    // Without this stop, ticks still due would go on writing to the owner's title after the window
    // has closed. The report below pairs with the one showHelp makes on opening.
    caption_.stop();
    if (shownChanged_) shownChanged_(false);
    QWidget::closeEvent(event);
}
