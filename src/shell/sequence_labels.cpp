/*
 * Numbers the answer windows with labels that are created on first need and then reused. Each
 * showing hides the earlier labels first, so a shorter sequence leaves no old numbers behind.
 */
#include "shell/sequence_labels.h"
#include "platform/font_catalogue.h"
#include "shell/caption_label.h"
#include "shell/main_stage.h"
#include "shell/main_window.h"

namespace {

const QColor kTeal(0, 128, 128);

} // namespace

// Slot 0 stays unused so that the index equals the window number.
CaptionLabel* SequenceLabels::label(int k) const
{
    return k >= 1 && k <= kMaxWindows ? labels_[static_cast<std::size_t>(k)] : nullptr;
}

CaptionLabel* SequenceLabels::labelFor(int k)
{
    // A reference to the slot, so the new label is stored for reuse; k must already lie within the
    // array.
    CaptionLabel*& l = labels_[static_cast<std::size_t>(k)];
    if (!l) {
        l = new CaptionLabel(QStringLiteral("SequenceNumber%1").arg(k), &context_.form);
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
    TForm1& form = context_.form;
    const ScreenLayout& layout = form.layout();
    QFont font = context_.fonts.font(QStringLiteral("Comic Sans MS"), 12, true);
    font.setPixelSize(layout.size(24));
    const QRect area = form.Image3()->geometry();
    // A count of 5 with 3 windows gives labels 1 to 3.
    const int n = std::min(count, context_.stage.answerWindowCount());
    for (int k = 1; k <= n; ++k) {
        CaptionLabel* l = labelFor(k);
        l->setFont(font);
        // The window's place is relative to the task area, hence the added area origin. A window
        // at 60 with a label 20 wide puts the label at 20; at 10 the result would be -5, so it is
        // held at 0.
        const QRect window = context_.stage.answerWindow(k);
        // In the margin left of the window, level with its top.
        const int left = area.left() + std::max(0, (window.left() - l->width()) / 2);
        l->move(left, area.top() + window.top());
        l->show();
        l->raise();
    }
    shown_ = n;
}
