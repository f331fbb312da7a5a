/*
 * Draws a digit entry over a strip of its window and runs a waiting command once the entry is
 * accepted. ask() sets the guarded name, the background and the command; each key is then
 * classified by keyKind() and handed to the PasswordEntry of that name, whose answer decides
 * whether the command runs, the display is refreshed or nothing happens. While that entry imposes
 * a wait, a one-second timer keeps the notice current, and the notice takes the place of the
 * masks. dismiss() drops the command and emits closed(); acceptance does not emit it.
 */
#include "admin/password_prompt.h"
#include "platform/font_catalogue.h"
#include "presentation/contrast.h"

#include <QKeyEvent>
#include <QPainter>

#include <cmath>

namespace {

const QColor kDarkRed(128, 0, 0);
const QColor kBrightRed(255, 0, 0);

int scaled(double v, double s) { return static_cast<int>(std::lround(v * s)); }

// Digits are told by the text of the event, so the numeric pad counts as well as the top row.
// digit is written for PasswordKey::Digit and left alone otherwise.
PasswordKey keyKind(const QKeyEvent& e, int* digit)
{
    const QString text = e.text();
    if (text.size() == 1 && text[0] >= QLatin1Char('0') && text[0] <= QLatin1Char('9')) {
        *digit = text[0].unicode() - '0';
        return PasswordKey::Digit;
    }
    switch (e.key()) {
    case Qt::Key_Backspace: return PasswordKey::Backspace;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Insert:
    case Qt::Key_Delete:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock: return PasswordKey::Editing;
    default: return PasswordKey::Other;
    }
}

// The "x": dark red, bright red under the mouse; a click closes the prompt.
class CloseCross : public QWidget {
public:
    CloseCross(QWidget* parent, const QFont& font, std::function<void()> clicked)
        : QWidget(parent), clicked_(std::move(clicked))
    {
        setObjectName("PasswordClose");
        setFont(font);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
    }
    QColor colour() const { return underMouse() ? hover_ : normal_; }
    void setInks(const QColor& normal, const QColor& hover)
    {
        normal_ = normal;
        hover_ = hover;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(colour());
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("x"));
    }
    // The colour is taken from underMouse() at paint time, so entering and leaving need no more
    // than a repaint.
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }
    void mouseReleaseEvent(QMouseEvent*) override { clicked_(); }

private:
    std::function<void()> clicked_;
    QColor normal_ = kDarkRed, hover_ = kBrightRed;
};

} // namespace

PasswordPrompt::PasswordPrompt(QWidget* window, const QRect& strip, double s, const FontCatalogue& fonts)
    : QWidget(window), s_(s)
{
    setObjectName("PasswordPrompt");
    setGeometry(strip);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    captionFont_ = fonts.font("Arial", scaled(10, s), true);
    maskFont_ = fonts.font("Arial", scaled(9, s), true);
    noticeFont_ = fonts.font("Arial", scaled(7, s), true);
    // entryRect() measures from the cross, so the cross has to exist and be placed before the
    // first paint.
    cross_ = new CloseCross(this, fonts.font("Arial", scaled(11, s), true), [this] { dismiss(); });
    const int side = scaled(18, s);
    cross_->setGeometry(width() - side - scaled(4, s), (height() - side) / 2, side, side);
    clock_.start();
    pause_.setInterval(1000);
    connect(&pause_, &QTimer::timeout, this, &PasswordPrompt::showPause);
    hide();
}

// A steady clock: setting the computer's clock neither ends nor stretches a pause.
std::int64_t PasswordPrompt::now() const { return clock_.elapsed(); }

QRect PasswordPrompt::entryRect() const
{
    // At scale 1 on a strip 300 wide the cross starts at 278, so the box runs from 78 for 278 - 8
    // - 78 = 192 pixels.
    const int left = scaled(78, s_), h = scaled(20, s_);
    return {left, (height() - h) / 2, cross_->x() - scaled(8, s_) - left, h};
}

void PasswordPrompt::ask(const std::string& guarded, int password, const QImage& background,
                         std::function<void()> granted)
{
    // entry() looks up by guarded_, so the name has to be set before begin().
    guarded_ = guarded;
    background_ = background;
    chooseInks();
    granted_ = std::move(granted);
    entry().begin(password);
    notice_.clear();
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
    // A pause still running for this name from an earlier prompt shows at once.
    showPause();
    update();
}

// The caption keeps its yellow with a red shadow where that reads; on a
// light strip (the lavender of "Накат", a dialog) it is navy with a white
// one. The cross turns light on a dark strip.
void PasswordPrompt::chooseInks()
{
    // Without a picture this is the colour paintEvent() fills with, so the two must stay equal.
    const QColor under = background_.isNull() ? QColor(160, 150, 200) : meanColour(background_);
    const bool yellowReads = contrastRatio(Qt::yellow, under) >= kTextContrast;
    captionInk_ = yellowReads ? QColor(Qt::yellow) : QColor(0, 0, 128);
    shadowInk_ = yellowReads ? QColor(Qt::red) : QColor(Qt::white);
    const QColor cross = readableOn(under, kDarkRed, QColor(255, 176, 176), kLargeTextContrast);
    static_cast<CloseCross*>(cross_)->setInks(cross, cross == kDarkRed ? kBrightRed : QColor(Qt::white));
}

void PasswordPrompt::dismiss()
{
    // Already hidden, also after an accepted password: there is nothing to close, and closed() is
    // not sent again.
    if (!isVisible()) return;
    entry().close(now());
    granted_ = nullptr;
    pause_.stop();
    hide();
    emit closed();
}

void PasswordPrompt::showPause()
{
    const std::int64_t wait = entry().waitMs(now());
    notice_ = wait > 0 ? QString::fromStdString(pauseMessage(wait)) : QString();
    // An active timer is left running, as start() would begin its second anew.
    if (wait > 0 && !pause_.isActive()) pause_.start();
    if (wait == 0) pause_.stop();
    update();
}

void PasswordPrompt::keyPressEvent(QKeyEvent* event)
{
    int digit = 0;
    const PasswordKey kind = keyKind(*event, &digit);
    event->accept();
    const EntryStep step = entry().key(kind, digit, now());
    switch (step) {
    case EntryStep::Accepted: {
        // The command is taken out and the prompt hidden before it runs, since it may call ask()
        // again and store a new command in granted_.
        auto granted = std::move(granted_);
        granted_ = nullptr;
        hide();
        if (granted) granted();
        return;
    }
    case EntryStep::Refused: showPause(); return;
    case EntryStep::Typed:
    case EntryStep::Cleared:
        // A cleared entry may have been the fifth wrong one in a row.
        showPause();
        return;
    case EntryStep::Ignored: return;
    }
}

void PasswordPrompt::mouseMoveEvent(QMouseEvent*) { cross_->update(); }

void PasswordPrompt::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    // The text cursor is drawn with focus only, so losing the focus needs a repaint.
    update();
}

void PasswordPrompt::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (background_.isNull()) p.fillRect(rect(), QColor(160, 150, 200));
    else p.drawImage(rect(), background_);
    p.setFont(captionFont_);
    const QRect caption(scaled(6, s_), 0, entryRect().left() - scaled(6, s_), height());
    const QString text = QString::fromUtf8("Пароль:");
    p.setPen(shadowInk_);
    p.drawText(caption.translated(1, 1), Qt::AlignVCenter | Qt::AlignLeft, text);
    p.setPen(captionInk_);
    p.drawText(caption, Qt::AlignVCenter | Qt::AlignLeft, text);

    const QRect box = entryRect();
    p.fillRect(box, Qt::white);
    p.setPen(QColor(96, 96, 96));
    p.drawRect(box.adjusted(0, 0, -1, -1));
    if (!notice_.isEmpty()) {
        p.setFont(noticeFont_);
        p.setPen(kDarkRed);
        p.drawText(box.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignLeft, notice_);
        return;
    }
    p.setFont(maskFont_);
    p.setPen(Qt::black);
    // The painting takes the count of digits from the entry, not the digits themselves.
    const QString masks(entry().digits(), QChar(0x25CF));
    p.drawText(box.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, masks);
    if (hasFocus()) {
        const int x = box.left() + 5 + p.fontMetrics().horizontalAdvance(masks);
        p.drawLine(x, box.top() + 3, x, box.bottom() - 3);
    }
}
