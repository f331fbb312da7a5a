/*
 * Places a number in the left margin beside each answer window of a sequence task. Labels are
 * created on first need, kept in labels_ under their 1-based number and reused, so hiding them
 * destroys nothing.
 */
#include "platform/font_catalogue.h"
#include "views/caption_label.h"
#include "views/picture_box.h"
#include "views/sequence/sequence_labels.h"

namespace {

const QColor kTeal(0, 128, 128);

} // namespace

CaptionLabel* SequenceLabels::label(int k) const
{
    return k >= 1 && k <= kMaxWindows ? labels_[static_cast<std::size_t>(k)] : nullptr;
}

CaptionLabel* SequenceLabels::labelFor(int k)
{
    // k must lie in 1 to kMaxWindows; slot 0 stays unused.
    CaptionLabel*& l = labels_[static_cast<std::size_t>(k)];
    if (!l) {
        l = new CaptionLabel(QStringLiteral("SequenceNumber%1").arg(k), &context_.window);
        l->setColour(kTeal);
        l->setAutoSize(true);
        l->setText(QString::number(k));
        // Clicks beside the windows belong to nobody.
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    return l;
}

void SequenceLabels::hideControls()
{
    for (CaptionLabel* l : labels_)
        if (l) l->hide();
    shown_ = 0;
}

void SequenceLabels::showNumberLabels(int count)
{
    hideControls();
    const ScreenLayout& layout = context_.layout;
    QFont font = context_.fonts.font(QStringLiteral("Comic Sans MS"), 12, true);
    font.setPixelSize(layout.size(24));
    const QRect area = context_.taskArea.geometry();
    // The smaller count wins, so answerWindow() is not asked for a window beyond the host's own
    // count.
    const int n = std::min(count, context_.host.answerWindowCount());
    for (int k = 1; k <= n; ++k) {
        CaptionLabel* l = labelFor(k);
        l->setFont(font);
        const QRect window = context_.host.answerWindow(k);
        // In the margin left of the window, level with its top.
        const int left = area.left() + std::max(0, (window.left() - l->width()) / 2);
        // A window at 60 with a label 20 wide gives an offset of 20; a label wider than the margin
        // stays at the area's edge.
        l->move(left, area.top() + window.top());
        l->show();
        l->raise();
    }
    shown_ = n;
}
