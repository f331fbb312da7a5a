/*
 * Shows the attachment of a task (a picture, a rendered page line or plain text) in a window with
 * a normal and a large size. PrepareAttachment finds the file and draws it for both sizes in
 * advance, and showPrepared then brings the window up. Boxes 1 and 2 hold the normal and large
 * landscape pictures, 3 and 4 the portrait ones, so changing size swaps one label for the next;
 * text is refitted in a single editor instead. The state shared by these steps is kind_, large_
 * and portrait_, which PrepareAttachment resets for each task.
 */
#include "shell/attachment_window.h"

#include <cmath>
#include "core/cp1251.h"
#include "core/files.h"
#include "core/rounding.h"
#include "platform/font_catalogue.h"
#include "platform/qt_text.h"
#include "presentation/text_slots.h"
#include "shell/window_state_commands.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTextEdit>
#include <QWindow>

namespace {

const QColor kTextBackground(224, 192, 128);
// Neither the maximise nor the minimise button is included; offer adds the one that applies to the
// current size.
constexpr Qt::WindowFlags kBaseFlags = Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                                       Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

Text firstLine(const Text& bytes)
{
    const std::size_t end = bytes.find_first_of("\r\n");
    return end == Text::npos ? bytes : bytes.substr(0, end);
}

// Searching backwards from position 0 can match only at the very start, so this is a prefix test.
bool looksLikeRtf(const Text& bytes) { return bytes.rfind("{\\rtf", 0) == 0; }

} // namespace

TForm7::TForm7(const ScreenLayout& layout, TextSlots& textSlots, const FontCatalogue& fonts, MessagePort& messages,
               QWidget* owner)
    : QWidget(owner, kBaseFlags | Qt::WindowMaximizeButtonHint), layout_(layout), slots_(textSlots), messages_(messages)
{
    setObjectName("TForm7");
    setWindowTitle(QString::fromUtf8("Додаток"));
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        boxes_[i] = new QLabel(this);
        boxes_[i]->move(0, 0);
        // The labels cover the window, so their mouse events are filtered here to let a press on
        // the picture drag it.
        boxes_[i]->installEventFilter(this);
        boxes_[i]->hide();
    }
    text_ = new QTextEdit(this);
    text_->setReadOnly(true);
    text_->setLineWrapMode(QTextEdit::NoWrap);
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont face(fonts.familyFor("Courier New"));
    face.setPointSize(textPoints(14));
    text_->setFont(face);
    QPalette p = text_->palette();
    p.setColor(QPalette::Base, kTextBackground);
    text_->setPalette(p);
    text_->viewport()->installEventFilter(this);
    text_->hide();
    resize(normalSize());
}

QSize TForm7::normalSize() const
{
    // The 20 is taken off after scaling, so it stays 20 pixels at every screen scale.
    return {R(265 * layout_.sx), R((portrait_ ? 360 : 240) * layout_.sy) - 20};
}

QSize TForm7::largeSize() const
{
    // Before the 20 is taken off, both sides are one and a half times those of normalSize.
    return {R(397.5 * layout_.sx), R((portrait_ ? 540 : 360) * layout_.sy) - 20};
}

// The same sizes as normalSize and largeSize, but chosen by box number instead of portrait_: 1 and
// 3 are normal, 2 and 4 large, 3 and 4 portrait. This lets the large picture be drawn while the
// window is still small.
QSize TForm7::boxSize(int n) const
{
    switch (n) {
    case 1: return {R(265 * layout_.sx), R(240 * layout_.sy) - 20};
    case 2: return {R(397.5 * layout_.sx), R(360 * layout_.sy) - 20};
    case 3: return {R(265 * layout_.sx), R(360 * layout_.sy) - 20};
    default: return {R(397.5 * layout_.sx), R(540 * layout_.sy) - 20};
    }
}

void TForm7::offer(bool maximise)
{
    const bool shown = isVisible();
    const QPoint at = pos();
    // Changing the flags hides a window, so its position and visibility are noted beforehand and
    // restored afterwards.
    setWindowFlags(kBaseFlags | (maximise ? Qt::WindowMaximizeButtonHint : Qt::WindowMinimizeButtonHint));
    move(at);
    if (shown) show();
}

void TForm7::hideContents()
{
    for (QLabel* b : boxes_)
        b->hide();
    text_->hide();
    text_->clear();
    QPalette p = text_->palette();
    p.setColor(QPalette::Base, kTextBackground);
    text_->setPalette(p);
}

void TForm7::fillWhite(int n)
{
    QLabel* b = box(n);
    b->resize(boxSize(n));
    QPixmap white(boxSize(n));
    white.fill(Qt::white);
    b->setPixmap(white);
}

void TForm7::drawFitted(int n, const QImage& picture)
{
    const QSize size = boxSize(n);
    QImage canvas(size, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    // The canvas is white already, so whatever the fitted rectangle leaves uncovered shows as a
    // white margin.
    const PixelRect r = fitPicture(picture.width(), picture.height(), size.width(), size.height());
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(r.left, r.top, r.width, r.height), picture);
    painter.end();
    box(n)->resize(size);
    box(n)->setPixmap(QPixmap::fromImage(canvas));
}

// A file that is there but is no picture: the window says so rather than
// showing an empty box.
void TForm7::showNoData()
{
    // Both landscape boxes get the message, so it remains when the window is enlarged. The letters
    // are a tenth of the box's height, but at least 12 pixels.
    for (int n : {1, 2}) {
        const QSize size = boxSize(n);
        QImage canvas(size, QImage::Format_RGB32);
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        QFont f = font();
        f.setPixelSize(std::max(12, size.height() / 10));
        f.setBold(true);
        painter.setFont(f);
        painter.setPen(QColor(128, 0, 0));
        painter.drawText(canvas.rect(), Qt::AlignCenter, QString::fromUtf8("Нема даних"));
        painter.end();
        box(n)->resize(size);
        box(n)->setPixmap(QPixmap::fromImage(canvas));
    }
    box(1)->show();
}

void TForm7::place(bool largeSize)
{
    // Design offsets from the main window's corner. The normal landscape window starts at 140 and
    // is 240 high, the portrait one starts at 20 and is 360 high, so both reach down to 380 before
    // the fixed 20 is taken off. portrait_ must be settled before this is called.
    const int top = main_.top() + R((largeSize || portrait_ ? 20 : 140) * layout_.sy);
    const int left = main_.left() + R((largeSize ? 400 : 525) * layout_.sx);
    move(left, top);
    resize(largeSize ? this->largeSize() : normalSize());
    text_->setGeometry(0, 0, width(), height());
}

// Returns false, with the window hidden, only if the task has no attachment. A file that is found
// but cannot be read or decoded still gives true. The window is not shown here; that is left to
// showPrepared.
bool TForm7::PrepareAttachment(const std::filesystem::path& folder, int taskNumber, QRect mainWindow)
{
    main_ = mainWindow;
    large_ = false;
    portrait_ = false;
    offer(true);
    hideContents();
    const AttachmentFile file = findAttachment(folder, taskNumber);
    kind_ = file.kind;
    if (kind_ == AttachmentKind::None) {
        hide();
        return false;
    }
    place(false);
    fillWhite(1);
    fillWhite(2);
    switch (kind_) {
    case AttachmentKind::Picture: {
        const QImage picture(QString::fromStdString(file.path.string()));
        if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0) {
            showNoData();
            break;
        }
        if (picture.width() < picture.height()) {
            // The window was placed as landscape above, so it is placed again once portrait_ is
            // set. Only a picture taller than wide gets here; a square one uses boxes 1 and 2.
            portrait_ = true;
            place(false);
            drawFitted(3, picture);
            drawFitted(4, picture);
            box(3)->show();
        } else {
            drawFitted(1, picture);
            drawFitted(2, picture);
            box(1)->show();
        }
        break;
    }
    case AttachmentKind::Page: {
        const auto bytes = files::read(file.path, {.maxBytes = fileLimits::kSmallText});
        if (!bytes) {
            messages_.showMessage(cpText("Нема даних"));
            break;
        }
        // Only the first line of the file is rendered, once for each box size.
        const Text line = firstLine(*bytes);
        for (int n : {1, 2}) {
            const QSize size = boxSize(n);
            RenderRequest request;
            request.text = line;
            request.folder = folder;
            request.width = size.width();
            request.height = size.height();
            request.slot = 0;
            request.colour = Qt::black;
            request.maximumSize = 64;
            slots_.RenderSlot(request);
            box(n)->resize(size);
            // The result is taken out of slot 0 before the next pass renders into the same slot,
            // and before the slot is discarded below.
            box(n)->setPixmap(QPixmap::fromImage(slots_.image(0)));
        }
        slots_.discard(0);
        box(1)->show();
        break;
    }
    case AttachmentKind::Text: {
        const auto bytes = files::read(file.path, {.maxBytes = fileLimits::kSmallText});
        if (!bytes) {
            messages_.showMessage(cpText("Нема даних"));
            break;
        }
        const Text plain = looksLikeRtf(*bytes) ? rtfPlainText(*bytes) : *bytes;
        text_->setPlainText(qtText(plain));
        QFont f = text_->font();
        f.setPointSize(textPoints(14));
        // bold_ is not reset between tasks, so the choice made by a double click carries over to
        // the next text.
        f.setBold(bold_);
        text_->setFont(f);
        text_->setGeometry(0, 0, width(), height());
        text_->show();
        break;
    }
    case AttachmentKind::None: break;
    }
    return true;
}

// The text's sizes of the design, grown with the screen as the window is.
int TForm7::textPoints(int design) const { return std::max(design, static_cast<int>(std::lround(design * layout_.s))); }

void TForm7::showPrepared()
{
    if (kind_ == AttachmentKind::None) return;
    show();
    raise();
}

void TForm7::maximiseCommand()
{
    if (large_ || kind_ == AttachmentKind::None) return;
    large_ = true;
    offer(false);
    QFont f = text_->font();
    // From 14 to 21 points the text grows by the same one and a half times as the window.
    f.setPointSize(textPoints(21));
    text_->setFont(f);
    place(true);
    const int from = portrait_ ? 3 : 1;
    // isHidden tells whether the label itself was hidden, even while the window is not on screen,
    // which isVisible would not. For text both boxes are hidden, so nothing is swapped.
    if (!box(from)->isHidden()) {
        box(from)->hide();
        box(from + 1)->show();
    }
}

void TForm7::minimiseCommand()
{
    if (!large_) return;
    large_ = false;
    QFont f = text_->font();
    f.setPointSize(textPoints(14));
    text_->setFont(f);
    offer(true);
    place(false);
    const int to = portrait_ ? 3 : 1;
    // The reverse swap: the large box gives way to the normal one of the same orientation.
    if (!box(to + 1)->isHidden()) {
        box(to + 1)->hide();
        box(to)->show();
    }
}

void TForm7::changeEvent(QEvent* event)
{
    // The window's state changes are turned into the two size commands; their tests of large_ make
    // a repeated command do nothing.
    takeWindowStateCommand(*this, event, [this] { maximiseCommand(); }, [this] { minimiseCommand(); });
    QWidget::changeEvent(event);
}

// A press anywhere is a press on the title bar: the window follows the
// pointer (through the window manager where it can, else by hand).
bool TForm7::drag(QMouseEvent* event, bool press)
{
    if (press) {
        if (event->button() != Qt::LeftButton) return false;
        if (windowHandle() && windowHandle()->startSystemMove()) return true;
        // Used when the system move does not start. A press at (510, 320) with the frame at (500,
        // 300) stores (10, 20); a pointer at (560, 340) then puts the frame at (550, 320).
        dragFrom_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
        return true;
    }
    // A null dragFrom_ means that no manual drag is under way, as after a release or when the
    // window manager does the moving.
    if (!(event->buttons() & Qt::LeftButton) || dragFrom_.isNull()) return false;
    move(event->globalPosition().toPoint() - dragFrom_);
    return true;
}

void TForm7::mousePressEvent(QMouseEvent* event) { drag(event, true); }
void TForm7::mouseMoveEvent(QMouseEvent* event) { drag(event, false); }

bool TForm7::eventFilter(QObject* watched, QEvent* event)
{
    // text_ is tested first because the boxes get this filter before the editor is created.
    // Returning true keeps the double click from the editor, which would otherwise select a word.
    if (text_ && watched == text_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        bold_ = !bold_;
        QFont f = text_->font();
        f.setBold(bold_);
        text_->setFont(f);
        return true;
    }
    if (event->type() == QEvent::MouseButtonPress) drag(static_cast<QMouseEvent*>(event), true);
    else if (event->type() == QEvent::MouseMove) drag(static_cast<QMouseEvent*>(event), false);
    else if (event->type() == QEvent::MouseButtonRelease) dragFrom_ = QPoint();
    // Presses and moves are passed on even after drag has used them.
    return QWidget::eventFilter(watched, event);
}
