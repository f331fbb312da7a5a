#include "views/caption_label.h"

#include "presentation/contrast.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace {

const QColor kGrey(128, 128, 128);
const QColor kNavy(0, 0, 128);
const QColor kBlue(0, 0, 255);

} // namespace

CaptionLabel::CaptionLabel(const QString& name, QWidget* parent) : QWidget(parent)
{
    setObjectName(name);
    setMouseTracking(true);
}

void CaptionLabel::setText(const QString& text)
{
    text_ = text;
    fit();
    update();
}

void CaptionLabel::setFont(const QFont& font)
{
    QWidget::setFont(font);
    fit();
    update();
}

void CaptionLabel::setColour(const QColor& colour)
{
    colour_ = colour;
    update();
}

void CaptionLabel::setBackground(const QColor& colour, bool opaque)
{
    background_ = colour;
    opaque_ = opaque;
    update();
}

void CaptionLabel::setBordered(bool bordered)
{
    bordered_ = bordered;
    update();
}

void CaptionLabel::setState(CaptionState state)
{
    state_ = state;
    colour_ = state == CaptionState::Enabled ? kNavy : kBlue;
    if (state == CaptionState::Disabled) {
        // Large text (14 pt bold and up) reads at 3:1, smaller at 4.5:1; a
        // little more, as the strip under a caption is never quite even.
        const bool large = QFontInfo(font()).pixelSize() >= 19 && font().bold();
        const double ratio = (large ? kLargeTextContrast : kTextContrast) + 0.3;
        colour_ = ground_.isValid() ? readableGrey(ground_, ratio) : kGrey;
    }
    update();
}

void CaptionLabel::setGround(const QColor& ground)
{
    ground_ = ground;
    if (state_ == CaptionState::Disabled) setState(state_);
}

void CaptionLabel::setAutoSize(bool on)
{
    autoSize_ = on;
    fit();
}

void CaptionLabel::fit()
{
    if (!autoSize_) return;
    const QFontMetrics m(font());
    resize(std::max(1, m.horizontalAdvance(text_)), m.height());
}

void CaptionLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (background_.isValid() && (opaque_ || state_ == CaptionState::Highlighted))
        p.fillRect(rect(), background_);
    if (bordered_) {
        p.setPen(Qt::black);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    p.setPen(colour_);
    p.setFont(font());
    if (bordered_) p.drawText(rect().adjusted(2, 1, -3, -1), alignment_, text_);
    else p.drawText(rect(), Qt::AlignLeft | Qt::AlignTop, text_);
}

void CaptionLabel::mouseMoveEvent(QMouseEvent*) { emit hovered(); }

void CaptionLabel::enterEvent(QEnterEvent*) { emit hovered(); }

// A pointer that rested on the caption while the menu was lit has never
// hovered it; the press shows it is there, so it counts as the hover first.
void CaptionLabel::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() == Qt::LeftButton) emit hovered();
}

void CaptionLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
}
