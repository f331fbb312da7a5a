#include "platform/widget_scale.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QProxyStyle>
#include <QRadioButton>
#include <QTabBar>
#include <QWidget>

#include <cmath>
#include <vector>

namespace {

QSize scaled(QSize s, double factor) { return {scaledLength(s.width(), factor), scaledLength(s.height(), factor)}; }

// A control that lays out its own inner widgets (the viewport of a list,
// the line edit of a spin box): its insides are left to it.
bool managesItsInsides(const QWidget* w)
{
    return qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QTabBar*>(w) ||
           qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QAbstractButton*>(w) ||
           qobject_cast<const QLineEdit*>(w) || qobject_cast<const QLabel*>(w);
}

void scaleGeometry(QWidget* parent, double factor)
{
    const bool laidOut = parent->layout() != nullptr;
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow()) continue;
        if (!laidOut) {
            const QRect g = w->geometry();
            // A control only placed takes its size from its text when shown.
            if (!w->testAttribute(Qt::WA_Resized)) {
                w->move(scaledLength(g.x(), factor), scaledLength(g.y(), factor));
            } else {
                if (w->minimumSize() == w->maximumSize()) w->setFixedSize(scaled(w->size(), factor));
                w->setGeometry(scaledLength(g.x(), factor), scaledLength(g.y(), factor),
                               scaledLength(g.width(), factor), scaledLength(g.height(), factor));
            }
        }
        if (!managesItsInsides(w)) scaleGeometry(w, factor);
    }
}

// The boxes of check boxes and radio buttons are the style's pixels, not a
// font's: they grow by the same factor as the text beside them.
class ScaledIndicatorStyle : public QProxyStyle {
public:
    ScaledIndicatorStyle(double factor, QObject* owner) : QProxyStyle(QApplication::style()->name()), factor_(factor)
    {
        setParent(owner);
    }

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        const int design = QProxyStyle::pixelMetric(metric, option, widget);
        switch (metric) {
        case PM_IndicatorWidth:
        case PM_IndicatorHeight:
        case PM_ExclusiveIndicatorWidth:
        case PM_ExclusiveIndicatorHeight:
        case PM_CheckBoxLabelSpacing:
        case PM_RadioButtonLabelSpacing: return scaledLength(design, factor_);
        default: return design;
        }
    }

private:
    double factor_;
};

void scaleIndicators(const QList<QWidget*>& widgets, QWidget* root, double factor)
{
    QStyle* style = nullptr;
    for (QWidget* w : widgets) {
        if (!qobject_cast<QCheckBox*>(w) && !qobject_cast<QRadioButton*>(w)) continue;
        if (!style) style = new ScaledIndicatorStyle(factor, root);
        w->setStyle(style);
    }
}

} // namespace

int scaledLength(double design, double factor) { return static_cast<int>(std::lround(design * factor)); }

void scaleWidgetTree(QWidget* root, double factor)
{
    if (!root || std::abs(factor - 1.0) < 0.01) return;
    // Every widget of the tree takes its own font, scaled once: a style
    // sheet keeps a parent's font from reaching its children.
    QList<QWidget*> all = root->findChildren<QWidget*>();
    all.prepend(root);
    std::vector<QFont> fonts;
    for (QWidget* w : all) fonts.push_back(w->font());
    for (qsizetype i = 0; i < all.size(); ++i) {
        QFont f = fonts[static_cast<std::size_t>(i)];
        if (f.pixelSize() > 0) f.setPixelSize(scaledLength(f.pixelSize(), factor));
        else if (f.pointSizeF() > 0) f.setPointSizeF(f.pointSizeF() * factor);
        all[i]->setFont(f);
    }
    scaleIndicators(all, root, factor);
    scaleGeometry(root, factor);
    if (root->minimumSize() == root->maximumSize()) root->setFixedSize(scaled(root->size(), factor));
    else root->resize(scaled(root->size(), factor));
}
