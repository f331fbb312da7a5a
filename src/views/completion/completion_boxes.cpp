/*
 * Lays a drop-down list over each blank of a passage and reports the pupil's choice as an act.
 * showPassage() tells the host how long each blank must be, gets back the anchors, and fills,
 * sizes and places one reused list per blank. boxes_ and choices_ share the index k, from 1, while
 * the incoming boxes and anchors count from 0.
 */
#include "core/cp1251.h"
#include "platform/font_catalogue.h"
#include "platform/qt_text.h"
#include "views/completion/completion_boxes.h"
#include "views/picture_box.h"

#include <QAbstractItemView>
#include <QKeyEvent>

#include <algorithm>

namespace {


QColor colourOf(FillInColour colour)
{
    switch (colour) {
    case FillInColour::Plain: return {220, 240, 160};
    case FillInColour::Correct: return {64, 255, 128};
    case FillInColour::Wrong: return {255, 144, 64};
    case FillInColour::Hint: return {160, 160, 255};
    }
    return Qt::white;
}

// The background stays the box's colour when it is locked, and its text black.
QString styleOf(FillInColour colour)
{
    const QString rgb = colourOf(colour).name();
    return QStringLiteral("QComboBox, QComboBox:disabled { background-color: %1; color: black; "
                          "border: 1px solid #606060; padding-left: 2px; }")
        .arg(rgb);
}

} // namespace

FillInList::FillInList(QWidget* parent) : QComboBox(parent)
{
    setFocusPolicy(Qt::NoFocus);
    // An open list's keys go to its view, not to the box, so they are caught there as well.
    view()->installEventFilter(this);
}

void FillInList::keyPressEvent(QKeyEvent* event) { event->accept(); }
void FillInList::keyReleaseEvent(QKeyEvent* event) { event->accept(); }
void FillInList::wheelEvent(QWheelEvent* event) { event->accept(); }

bool FillInList::eventFilter(QObject* watched, QEvent* event)
{
    // The open list takes no keys either: a choice is made with the mouse.
    if (watched == view() && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Escape) return true;
    }
    return QComboBox::eventFilter(watched, event);
}

// Ten characters in a cell of 12 give a width of 132 and a font of (132 - 16) / 10 = 11 points. An
// empty sizing text counts as one character, which keeps the division from failing.
FillInGeometry fillInGeometry(int longest, int cell)
{
    FillInGeometry g;
    const int length = std::max(1, longest);
    g.width = length * cell + 12;
    g.pointSize = std::max(8, (g.width - 16) / length);
    return g;
}

FillInList* CompletionBoxes::box(int k) const
{
    return k >= 1 && k <= kBoxes ? boxes_[static_cast<std::size_t>(k)] : nullptr;
}

// Makes box k on first use and stores it through the reference; k must be within 1 to kBoxes, as
// it is not checked here.
FillInList* CompletionBoxes::boxFor(int k)
{
    FillInList*& b = boxes_[static_cast<std::size_t>(k)];
    if (!b) {
        b = new FillInList(&context_.window);
        b->setObjectName(QStringLiteral("FillIn%1").arg(k));
        // activated comes only from the pupil's own choice, so filling a list or setting its row
        // from code sends no act.
        QObject::connect(b, &QComboBox::activated, b, [this, k](int index) { choose(k, index); });
    }
    return b;
}

void CompletionBoxes::choose(int k, int index)
{
    const auto& choices = choices_[static_cast<std::size_t>(k)];
    if (index < 0 || index >= static_cast<int>(choices.size()) || !context_.act) return;
    context_.act(PupilAct{ActKind::FillInChosen, k, 0, choices[static_cast<std::size_t>(index)]});
}

void CompletionBoxes::hideControls()
{
    for (FillInList* b : boxes_)
        if (b) b->hide();
    shown_ = 0;
}

void CompletionBoxes::showPassage(const Text& passage, const std::vector<FillInBox>& boxes, bool tallWindow)
{
    hideControls();
    const int count = std::min(static_cast<int>(boxes.size()), kBoxes);
    markup::FillInLengths lengths{};
    for (int k = 1; k <= count; ++k)
        lengths[static_cast<std::size_t>(k - 1)] = static_cast<int>(boxes[static_cast<std::size_t>(k - 1)].sizing.size());
    const FillInPlaces places = context_.host.showPassageWindow(passage, lengths, tallWindow);
    const QRect area = context_.taskArea.geometry();
    const QRect window = context_.host.answerWindow(1);
    // The smallest count wins: with 12 boxes asked for, count is 10, and if the passage used 7
    // places only 7 boxes appear.
    const int placed = std::min({count, places.count, places.used});
    for (int k = 1; k <= placed; ++k) {
        const FillInBox& wanted = boxes[static_cast<std::size_t>(k - 1)];
        const markup::FillInAnchor& anchor = places.anchors[static_cast<std::size_t>(k - 1)];
        FillInList* b = boxFor(k);
        // Kept in cp1251, so choose() sends the text as it came rather than converting the list's
        // line back.
        choices_[static_cast<std::size_t>(k)] = wanted.choices;
        b->clear();
        for (const Text& choice : wanted.choices) b->addItem(qtText(choice));
        const FillInGeometry g = fillInGeometry(static_cast<int>(wanted.sizing.size()), places.cell);
        b->setFont(context_.fonts.font(QStringLiteral("Arial"), g.pointSize));
        b->setMinimumContentsLength(0);
        b->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        // The anchor counts from the answer window and that from the task area, so both offsets
        // are added to reach the main window, the box's parent. The height comes from sizeHint(),
        // which needs the font set before.
        b->setGeometry(area.left() + window.left() + anchor.x, area.top() + window.top() + anchor.y, g.width,
                       b->sizeHint().height());
        // A reused box may still be locked from the passage before.
        b->setEnabled(true);
        b->setStyleSheet(styleOf(FillInColour::Plain));
        showInBox(k, wanted.shown);
        b->show();
        b->raise();
    }
    shown_ = placed;
}

void CompletionBoxes::showInBox(int k, const Text& text)
{
    FillInList* b = box(k);
    if (!b) return;
    const int index = b->findText(qtText(text));
    b->setCurrentIndex(index);
    // A text that is no choice of the list (a reviewed choice with its
    // space) shows as the box's placeholder.
    b->setPlaceholderText(index < 0 ? qtText(text) : QString());
}

void CompletionBoxes::colourBox(int k, FillInColour colour)
{
    if (FillInList* b = box(k)) b->setStyleSheet(styleOf(colour));
}

void CompletionBoxes::lockBoxes()
{
    // Hidden boxes are locked too; showPassage() unlocks those it uses again.
    for (FillInList* b : boxes_)
        if (b) b->setEnabled(false);
}
