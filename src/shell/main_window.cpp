/*
 * Builds the main window from a screen layout, paints its background and filters its keys. The
 * constructor turns the layout into rectangles, makes the child windows, then chains the captions
 * and fits the prompt. Afterwards the window only reacts: key events pass through an
 * application-wide filter to the installed handler, while presses, mouse moves and finished paints
 * go out as signals. Closing is refused until allowClose has been called.
 */
#include "shell/main_window.h"

#include <algorithm>
#include "platform/font_catalogue.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

namespace {

const QColor kWindowColour(160, 150, 200);
const QColor kMaroon(128, 0, 0);

// Both tables are indexed by the number behind MenuCaption, so their order must follow that
// enumeration.
const char* const kCaptionTexts[kMenuCaptions] = {"Тест", "Установки", "Результат", "Оформлення", "Вихід", "?"};
const char* const kCaptionNames[kMenuCaptions] = {"Label1", "Label2", "Label3", "Label4", "Label5", "Label6"};

QRect qRect(const PixelRect& r) { return {r.left, r.top, r.width, r.height}; }

} // namespace

// The member order matters: rects_ is computed from the layout once, and every child takes its
// place from it. All children have this window as parent, which deletes them.
TForm1::TForm1(const ScreenLayout& layout, const FontCatalogue& fonts)
    : QWidget(nullptr), layout_(layout), rects_(mainScreenRects(layout))
{
    setObjectName("TForm1");
    setWindowTitle(QString::fromUtf8("Система обробки тестів"));
    Qt::WindowFlags flags = Qt::Window | Qt::FramelessWindowHint;
    if (layout.fullScreen) flags |= Qt::WindowStaysOnTopHint;
    setWindowFlags(flags);
    // Qt no longer erases the window before a paint, so paintEvent has to cover every rectangle it
    // is given.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves would arrive only while a button is held down.
    setMouseTracking(true);
    setGeometry(qRect(layout.window));
    // The filter sits on the application because keys go to the focused child, not to this window.
    qApp->installEventFilter(this);

    // Stacked from the bottom: the strip behind the captions first.
    image6_ = box("Image6", rects_.menuStrip);
    image1_ = box("Image1", rects_.title);
    image2_ = box("Image2", rects_.question);
    image3_ = box("Image3", rects_.taskArea);
    paintBox1_ = box("PaintBox1", rects_.clock);
    paintBox2_ = box("PaintBox2", rects_.diagram);
    image10_ = box("Image10", rects_.ok);
    image5_ = box("Image5", rects_.skip);
    image4_ = box("Image4", rects_.banner);

    const QFont captionFont = fonts.font("Arial", layout.size(12), true);
    for (int i = 0; i < kMenuCaptions; ++i) {
        auto* c = new CaptionLabel(kCaptionNames[i], this);
        c->setFont(captionFont);
        c->setText(QString::fromUtf8(kCaptionTexts[i]));
        c->setBackground(kWindowColour);
        c->setState(CaptionState::Disabled);
        captions_[static_cast<std::size_t>(i)] = c;
    }
    // The first caption is placed by hand, since placeCaptions only works out the others from it.
    // Fonts and texts are set before this because the widths count.
    caption(MenuCaption::Test)->move(layout.x(7), layout.y(1));
    placeCaptions();

    label13_ = new CaptionLabel("Label13", this);
    label13_->setFont(fonts.font("Courier New", layout.size(13), true));
    label13_->setColour(kMaroon);
    label13_->move(rects_.formatCaption.left, rects_.formatCaption.top);

    pressHint_ = new CaptionLabel("Label14", this);
    pressHint_->setAutoSize(false);
    pressHint_->setColour(QColor(0, 0, 128));
    pressHint_->setBackground(QColor(255, 255, 160), true);
    pressHint_->setBordered(true);
    pressHint_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    placePressHint(fonts);
    pressHint_->hide();
}

// The prompt points at the mode icon from its left, in the room between the
// OK button and the icon: on one line where that room allows, else its
// arrow under its word, at the largest size that fits.
void TForm1::placePressHint(const FontCatalogue& fonts)
{
    const PixelRect& room = rects_.pressHint;
    const QString word = QString::fromUtf8("Натисніть"), arrow = QStringLiteral("-->");
    const QString oneLine = word + QLatin1Char(' ') + arrow, twoLines = word + QLatin1Char('\n') + arrow;
    const int padding = std::max(4, layout_.size(6));
    QFont font;
    QString text = twoLines;
    QSize size;
    // Each try overwrites font, text and size even when it fails. If nothing fits down to 6
    // points, the last try stays in force: two lines of Arial Narrow.
    const auto fits = [&](const char* face, int points, bool split) {
        font = fonts.font(face, points, true);
        const QFontMetrics m(font);
        text = split ? twoLines : oneLine;
        size = split ? QSize(std::max(m.horizontalAdvance(word), m.horizontalAdvance(arrow)) + padding,
                             2 * m.height() + 4)
                     : QSize(m.horizontalAdvance(oneLine) + padding, m.height() + 4);
        // The height may exceed the room by half: a room 20 pixels high accepts 30, and centring
        // leaves 5 over at top and bottom.
        return size.width() <= room.width && size.height() <= room.height + room.height / 2;
    };
    // A narrower face before a smaller size: the prompt stays as large as the room lets it.
    for (int points = layout_.size(9); points >= 6; --points)
        if (fits("Arial", points, false) || fits("Arial", points, true) || fits("Arial Narrow", points, true)) break;
    pressHint_->setFont(font);
    pressHint_->setText(text);
    const int centre = room.top + room.height / 2;
    pressHint_->setGeometry(room.right() - size.width(), centre - size.height() / 2, size.width(), size.height());
}

PictureBox* TForm1::box(const QString& name, const PixelRect& rect)
{
    auto* b = new PictureBox(name, this);
    b->setGeometry(qRect(rect));
    return b;
}

void TForm1::placeCaptions()
{
    const int gap = layout_.size(20);
    for (int i = 1; i < kMenuCaptions; ++i) {
        CaptionLabel* before = captions_[static_cast<std::size_t>(i - 1)];
        const int step = static_cast<MenuCaption>(i) == MenuCaption::Help ? layout_.size(18) : gap;
        // QRect::right() is the last pixel inside, hence the 1. A caption at 7 with width 40 ends
        // at 46, so with a gap of 20 the next starts at 67.
        captions_[static_cast<std::size_t>(i)]->move(before->geometry().right() + 1 + step, before->y());
    }
}

void TForm1::setBackground(const QImage& background)
{
    background_ = background;
    for (CaptionLabel* c : captions_) c->update();
    update();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    // Qt sends ShortcutOverride ahead of KeyPress. Alt+F4 is swallowed in both, but the handler
    // runs on KeyPress alone, so it sees a stroke once.
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this) return false;
    // A key travels up from the focus control when that ignores it; the
    // window looks at it once, where it first arrives.
    QWidget* first = QApplication::focusWidget();
    // With the focus inside this window only the focused widget's event counts, otherwise only the
    // window's own.
    if (first && first->window() == this ? widget != first : widget != this) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Alt+F4 never reaches the system's close.
    if (key->key() == Qt::Key_F4 && (key->modifiers() & Qt::AltModifier)) return true;
    if (event->type() == QEvent::KeyPress && keyHandler_ && keyHandler_(key->key())) return true;
    return false;
}

void TForm1::paintEvent(QPaintEvent* event)
{
    const QScreen* s = screen();
    // A start-up width of 0 switches this check off. On a mismatch nothing is drawn and painted is
    // not emitted.
    if (s && startupScreenWidth_ > 0 && s->geometry().width() != startupScreenWidth_) {
        emit screenWidthChanged();
        return;
    }
    QPainter p(this);
    // Rectangle by rectangle: two small windows changed in one tick (the
    // title and the card of the blink) leave the rest of the screen alone.
    for (const QRect& r : event->region()) {
        if (background_.isNull()) p.fillRect(r, kWindowColour);
        else p.drawImage(r.topLeft(), background_, r);
    }
    // The painter ends first, so that slots called directly by the signal find none active on the
    // window.
    p.end();
    emit painted();
}

void TForm1::mousePressEvent(QMouseEvent*) { emit surfacePressed(); }

void TForm1::mouseMoveEvent(QMouseEvent*) { emit surfaceHovered(); }

void TForm1::closeEvent(QCloseEvent* event)
{
    // An ignored close event leaves the window open, so allowClose must come before close.
    if (closeAllowed_) event->accept();
    else event->ignore();
}
