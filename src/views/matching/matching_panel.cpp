#include "core/cp1251.h"
#include "platform/font_catalogue.h"
#include "platform/qt_text.h"
#include "presentation/counterparts_picture.h"
#include "presentation/text_slots.h"
#include "views/matching/counterparts_window.h"
#include "views/matching/letter_box.h"
#include "views/matching/matching_panel.h"
#include "views/picture_box.h"

#include <algorithm>
#include <limits>

namespace {

constexpr int kTickMs = 10;
constexpr int kWaitingTicks = 10;
constexpr int kGrowth = 10;
// The text slot of the counterparts window.
constexpr int kCounterpartsSlot = 16;
// Below this height (the collapsed window) the rows keep their last layout.
constexpr int kSmallestLayout = 60;


} // namespace

MatchingPanel::MatchingPanel(ViewContext& context) : context_(context)
{
    timer_.setInterval(kTickMs);
    QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
}

MatchingPanel::~MatchingPanel()
{
    // The widgets belong to the main window; they must not call back into
    // a panel that is gone.
    for (auto& box : boxes_) delete box.data();
    delete window_.data();
}

void MatchingPanel::makeWidgets()
{
    if (!window_) {
        window_ = new TForm10(&context_.window, context_.layout.s);
        window_->setHeightChanged([this](int h) { heightChanged(h); });
    }
    for (int k = 1; k <= kMaxWindows; ++k) {
        auto& box = boxes_[static_cast<std::size_t>(k)];
        if (box) continue;
        box = new LetterBox(k, &context_.taskArea);
        box->hide();
        box->setChooser([this](int conceptIndex, int row) {
            if (context_.act) context_.act(PupilAct{ActKind::LetterChosen, conceptIndex, row, {}});
        });
    }
}

LetterBox* MatchingPanel::letterBox(int k) const
{
    return k >= 1 && k <= kMaxWindows ? boxes_[static_cast<std::size_t>(k)].data() : nullptr;
}

CounterpartsPlaces MatchingPanel::places() const
{
    const ScreenLayout& l = context_.layout;
    const QPoint origin = context_.window.mapToGlobal(QPoint(0, 0));
    CounterpartsPlaces p;
    p.left = origin.x() + l.x(430);
    p.width = context_.taskArea.width() * 9 / 10;
    p.openTop = origin.y() + l.y(25);
    // Out of the way is above the banner and the skip button, over the
    // title: down over the question window it would hide the question.
    p.minimisedTop = p.openTop;
    p.minimisedHeight = parkedHeight();
    p.maximisedTop = origin.y() + 25;
    p.maximisedHeight = context_.window.height() * 7 / 8;
    p.collapsedTop = origin.y() + 25;
    return p;
}

// The room from the window's open top down to the banner strip and the
// skip button: the window there hides only the test's title.
int MatchingPanel::parkedHeight() const
{
    const MainScreenRects rects = mainScreenRects(context_.layout);
    const int floor = std::min(rects.banner.top, rects.skip.top);
    return std::max(window_ ? window_->stripHeight() : kCollapsedHeight, floor - context_.layout.y(25) - 2);
}

// The height at which the opening stops: the first step past 4/7 of the
// main window's height.
int MatchingPanel::openedHeight() const
{
    const int limit = context_.window.height() * 4 / 7;
    return (limit / kGrowth + 1) * kGrowth;
}

void MatchingPanel::hideControls()
{
    timer_.stop();
    if (window_) window_->hide();
    for (auto& box : boxes_)
        if (box) {
            box->closeList();
            box->hide();
        }
}

void MatchingPanel::openCounterparts(const std::vector<CounterpartRow>& rows, int concepts,
                                     CounterpartsOpening opening)
{
    makeWidgets();
    rows_ = rows;
    concepts_ = std::clamp(concepts, 0, kMaxWindows);
    letters_.clear();
    for (const auto& r : rows) letters_.push_back(qtText(r.letter));
    given_.assign(rows.size(), false);
    window_->setPlaces(places());
    placeBoxes();
    review_ = opening == CounterpartsOpening::Review;
    if (review_) {
        renderRows(window_->contentHeight(parkedHeight()));
        window_->setGeometryFromTop(places().openTop, parkedHeight());
        window_->show();
        showBoxes();
        return;
    }
    renderRows(window_->contentHeight(openedHeight()));
    window_->hide();
    ticks_ = 0;
    timer_.start();
}

void MatchingPanel::placeBoxes()
{
    const ScreenLayout& l = context_.layout;
    const FontCatalogue& fonts = context_.fonts;
    const QFont font = fonts.font("MS Sans Serif", l.size(16));
    const int height = FontCatalogue::pixelsOfPoints(l.size(16)) + l.size(8);
    for (int k = 1; k <= kMaxWindows; ++k) {
        LetterBox* box = letterBox(k);
        box->hide();
        box->closeList();
        if (k > concepts_ || k > context_.host.answerWindowCount()) continue;
        const QRect window = context_.host.answerWindow(k);
        box->setGeometry(l.x(10), window.top(), l.size(36), height);
        box->setLetterFont(font);
        box->setLetters(letters_);
        box->showRow(0, LetterBoxLook::Empty);
    }
}

void MatchingPanel::showBoxes()
{
    for (int k = 1; k <= concepts_ && k <= context_.host.answerWindowCount(); ++k) {
        LetterBox* box = letterBox(k);
        box->show();
        box->raise();
    }
}

void MatchingPanel::tick()
{
    if (!window_) {
        timer_.stop();
        return;
    }
    ++ticks_;
    if (ticks_ < kWaitingTicks) return;
    const int top = window_->places().openTop;
    if (ticks_ == kWaitingTicks) {
        window_->setGeometryFromTop(top, kGrowth);
        window_->show();
        return;
    }
    const int height = window_->height() + kGrowth;
    window_->setGeometryFromTop(top, height);
    if (height > context_.window.height() * 4 / 7) {
        timer_.stop();
        showBoxes();
    }
}

void MatchingPanel::heightChanged(int windowHeight)
{
    const int height = window_->contentHeight(windowHeight);
    if (timer_.isActive() || height < kSmallestLayout || height == renderedHeight_ || rows_.empty()) return;
    renderRows(height);
}

// The counterparts are measured first and drawn in one size, as the answer
// windows are; a counterpart naming a picture shows the picture.
void MatchingPanel::renderRows(int height)
{
    renderedHeight_ = height;
    rowTexts_.clear();
    if (!window_) return;
    const CounterpartsGeometry g =
        counterpartsGeometry(window_->places().width, height, static_cast<int>(rows_.size()));
    TextSlots& textSlots = context_.host.textSlots();
    const TextLook& look = context_.host.currentTextLook();
    std::vector<RenderRequest> requests;
    for (std::size_t j = 0; j < rows_.size() && j < g.text.size(); ++j) {
        RenderRequest r;
        r.text = rows_[j].text;
        r.folder = context_.host.openTestFolder();
        r.width = g.text[j].width();
        r.height = g.text[j].height();
        r.slot = kCounterpartsSlot;
        r.bold = look.answersBold;
        r.colour = look.answers;
        r.draw = false;
        requests.push_back(r);
    }
    int smallest = std::numeric_limits<int>::max();
    for (const RenderRequest& r : requests) smallest = std::min(smallest, textSlots.RenderSlot(r));
    for (RenderRequest& r : requests) {
        r.draw = true;
        r.maximumSize = smallest + smallest / 3;
        textSlots.RenderSlot(r);
        rowTexts_.push_back(textSlots.image(kCounterpartsSlot));
        textSlots.discard(kCounterpartsSlot);
    }
    paintPicture();
}

void MatchingPanel::paintPicture()
{
    if (!window_) return;
    const QSize size(window_->places().width, renderedHeight_);
    const CounterpartsGeometry g = counterpartsGeometry(size.width(), size.height(), static_cast<int>(rows_.size()));
    CounterpartsContent content;
    content.letters = std::vector<QString>(letters_.begin(), letters_.end());
    content.texts = rowTexts_;
    content.given = given_;
    window_->setPicture(paintCounterparts(size, g, content, context_.fonts));
}

void MatchingPanel::setBoxLetter(int k, int row, LetterBoxLook look)
{
    if (LetterBox* box = letterBox(k)) box->showRow(row, look);
    if (look == LetterBoxLook::Chosen) stepAsideWhenAnswered();
}

// The open window covers the OK button, the clock and the diagram. Once
// every concept has its letter it goes up over the title, as minimising
// does, so the answer can be confirmed with the question in sight; a window
// the pupil has placed himself stays where it is.
void MatchingPanel::stepAsideWhenAnswered()
{
    if (review_ || !window_ || !window_->isVisible() || timer_.isActive()) return;
    for (int k = 1; k <= concepts_; ++k)
        if (!letterBox(k) || letterBox(k)->row() == 0) return;
    if (window_->y() != window_->places().openTop || window_->height() < openedHeight()) return;
    window_->setWindowState(Qt::WindowMinimized);
}

void MatchingPanel::setArrowsEnabled(bool enabled)
{
    for (auto& box : boxes_)
        if (box) box->setArrowEnabled(enabled);
}

void MatchingPanel::markGivenRows(const std::vector<bool>& given)
{
    // given[0] is unused: rows count from 1.
    given_.assign(rows_.size(), false);
    for (std::size_t j = 1; j < given.size() && j <= given_.size(); ++j) given_[j - 1] = given[j];
    paintPicture();
}

TForm10* MatchingPanel::counterpartsWindow() const { return window_.data(); }
