/*
 * Turns pointer moves and clicks on the caption row into drop-down lists, and a chosen item into a
 * command. A click fills the drop-down and notes its kind in list_; itemChosen() keeps the caption
 * in chosen_ and starts the dispatcher timer, whose dispatch() reads both and calls the engine or
 * the shell. The caption states are shared working data as well as colours: most clicks count only
 * on a highlighted caption, and a choice from the test list is dropped once its caption is no
 * longer lit. Exit follows its own path, through exitQuestion_ and zone_, until the title window
 * or the OK button answers the question.
 */
#include "shell/menu_controller.h"
#include "content/test_sets.h"
#include "core/rounding.h"
#include "platform/font_catalogue.h"
#include "presentation/main_screen_look.h"
#include "results/local_time.h"
#include "run/result_review.h"
#include "run/run_engine.h"
#include "shell/drop_down_window.h"
#include "shell/main_stage.h"
#include "shell/main_window.h"
#include "admin/shell_actions.h"

#include <QFontMetrics>

#include <utility>

namespace {

// These texts are both what the drop-down shows and what the chosen caption is compared with
// later, so label and comparison must go on using the same constant.
const QString kHelpItem = QString::fromUtf8("Довідка");
const QString kAboutItem = QString::fromUtf8("Про програму");
const QString kClear = QString::fromUtf8(kClearItem);
const QString kMonitoring = QString::fromUtf8(kMonitoringItem);
const QString kNextPage = QString::fromUtf8(kNextPageItem);

constexpr MenuCaption kAllCaptions[] = {MenuCaption::Test, MenuCaption::Settings, MenuCaption::Result,
                                        MenuCaption::Decor, MenuCaption::Exit, MenuCaption::Help};

} // namespace

MenuController::MenuController(Program& program, TForm1& form, TForm6& dropDown, MainStage& stage, RunEngine& engine,
                               Timers& timers, ShellActions& shell)
    : program_(program), form_(form), dropDown_(dropDown), stage_(stage), engine_(engine), timers_(timers),
      shell_(shell)
{
    // One tick after the choice, so that the drop-down is gone and the
    // screen repainted before the command runs.
    dispatcher_.setSingleShot(true);
    dispatcher_.setInterval(1);
    connect(&dispatcher_, &QTimer::timeout, this, &MenuController::dispatch);
}

bool MenuController::isHighlighted(MenuCaption c) const
{
    return form_.caption(c)->state() == CaptionState::Highlighted;
}

// Touches nothing but a highlighted caption: a disabled one stays disabled, so callers may pass a
// caption without looking at its state first.
void MenuController::makeTransparent(MenuCaption c)
{
    if (isHighlighted(c)) form_.caption(c)->setState(CaptionState::Enabled);
}

void MenuController::highlight(MenuCaption c) { form_.caption(c)->setState(CaptionState::Highlighted); }

void MenuController::hover(MenuCaption caption)
{
    // During a run only "Оформлення" and "Вихід" answer the pointer.
    if (timers_.isActive(TimerId::RunClock) && caption != MenuCaption::Decor && caption != MenuCaption::Exit) return;
    for (MenuCaption c : kAllCaptions) {
        CaptionLabel* label = form_.caption(c);
        // Exit and Help are enabled here even if they were disabled, so the test after the loop
        // lets them light up. The other captions keep Disabled. With the pointer on Test, Settings
        // disabled and Result lit, Settings stays as it is, Result goes back to Enabled and Test
        // is lit.
        if (c == MenuCaption::Exit || c == MenuCaption::Help) label->setState(CaptionState::Enabled);
        else if (c != caption && label->state() != CaptionState::Disabled) label->setState(CaptionState::Enabled);
    }
    if (form_.caption(caption)->state() != CaptionState::Disabled) highlight(caption);
}

void MenuController::click(MenuCaption caption)
{
    // Exit answers as long as it is not disabled; the other captions must have been highlighted
    // first, normally by hover().
    switch (caption) {
    case MenuCaption::Test:
        if (isHighlighted(caption)) openTestList();
        break;
    case MenuCaption::Exit:
        if (form_.caption(caption)->state() != CaptionState::Disabled) exitCommand();
        break;
    case MenuCaption::Help:
        if (isHighlighted(caption)) shell_.openHelp();
        break;
    case MenuCaption::Settings:
        if (isHighlighted(caption)) emit settingsChosen();
        break;
    case MenuCaption::Decor:
        if (!isHighlighted(caption)) break;
        for (MenuCaption c : {MenuCaption::Help, MenuCaption::Test}) makeTransparent(c);
        shell_.stopStartSequence();
        // Runs from the event loop after this click has been handled. With this as the context
        // object, the call is dropped if the controller is destroyed first.
        QTimer::singleShot(1, this, [this] { shell_.openAppearance(); });
        break;
    case MenuCaption::Result:
        if (isHighlighted(caption) && program_.testOpen()) openResultList(0);
        break;
    }
}

void MenuController::helpShown(bool shown)
{
    // Closing touches the Help caption alone; opening also takes the highlight from the other
    // captions, so that one caption is lit at a time.
    if (!shown) {
        makeTransparent(MenuCaption::Help);
        return;
    }
    for (MenuCaption c : kAllCaptions)
        if (c != MenuCaption::Help) makeTransparent(c);
    highlight(MenuCaption::Help);
}

void MenuController::surfacePressed()
{
    // The dispatcher is not stopped here, so a command already chosen still runs after the
    // drop-down is hidden.
    makeTransparent(MenuCaption::Result);
    dropDown_.hide();
}

// ---- the "Тест" list ------------------------------------------------------------

void MenuController::openTestList()
{
    const ScreenLayout& l = form_.layout();
    shell_.stopStartSequence();
    // The look may be null, and its theme too. Without a look the panel takes a fixed colour;
    // without a theme both gradient colours stay invalid QColor values.
    const MainScreenLook* look = stage_.look();
    const QColor panel = look ? QColor::fromRgb(look->box) : QColor(200, 192, 176);
    const QColor top = look && look->theme ? QColor::fromRgb(look->theme->gradientTop) : QColor();
    const QColor bottom = look && look->theme ? QColor::fromRgb(look->theme->gradientBottom) : QColor();
    const int points = l.size(10);
    dropDown_.reset(stage_.fonts().font("MS Sans Serif", points), panel, top, bottom);
    // Tells dispatch() how to read the caption chosen from this drop-down.
    list_ = List::Tests;

    // More than colour: dispatch() drops a choice from this list if the Test caption is not
    // highlighted when the timer fires.
    highlight(MenuCaption::Test);
    for (MenuCaption c : {MenuCaption::Settings, MenuCaption::Help, MenuCaption::Result}) makeTransparent(c);

    const int left = l.size(5), first = l.size(5), step = l.size(20);
    std::vector<TForm6::Item> items;
    int widest = 0;
    // Starts one step above the first row, so the rows under the tests also fit an empty list. At
    // scale 1, two tests stand at 5 and 25, the line at 35, the help item at 55 and the about item
    // at 75; with no tests top0 is -15 and the help item stands at 15.
    int top0 = first - step;
    const auto& tests = program_.sets.tests;
    for (std::size_t k = 0; k < tests.size() && k < static_cast<std::size_t>(kMaxListedTests); ++k) {
        // The item carries the menu form of the name beside the plain text. The width is measured
        // on the plain text, and openTest() strips the hotkey marks again to find the folder.
        const QString caption = QString::fromStdString(menuCaptionFor(tests[k]));
        const QString text = QString::fromStdString(tests[k]);
        top0 = first + static_cast<int>(k) * step;
        items.push_back({caption, text, {left, top0}});
        widest = std::max(widest, dropDown_.labelWidth(text));
    }
    widest = std::max({widest, dropDown_.labelWidth(kHelpItem), dropDown_.labelWidth(kAboutItem)});
    const int width = widest + l.size(5) + points;
    // At least 1, since the widest label is divided by it. A widest label of 120 and an underscore
    // of 8 give a line of 15 underscores.
    const int underscore = std::max(1, dropDown_.labelWidth("_"));
    items.push_back({QString(), QString(widest / underscore, '_'), {left, top0 + l.size(10)}, true});
    items.push_back({kHelpItem, kHelpItem, {left, top0 + l.size(30)}});
    const int aboutTop = top0 + l.size(50);
    items.push_back({kAboutItem, kAboutItem, {left, aboutTop}});
    // The top of the last row plus 1.7 label heights leaves room for that row and a margin below
    // it.
    const int height = aboutTop + R(1.7 * dropDown_.labelHeight());
    const QPoint at = form_.geometry().topLeft() + QPoint(2, l.y(23));
    dropDown_.showItems(items, at, QSize(width, height));
}

// ---- the "Результат" list ---------------------------------------------------------

void MenuController::openResultList(int page)
{
    const ScreenLayout& l = form_.layout();
    const MainScreenLook* look = stage_.look();
    const QColor panel = look ? QColor::fromRgb(look->box) : QColor(200, 192, 176);
    const QColor top = look && look->theme ? QColor::fromRgb(look->theme->gradientTop) : QColor();
    const QColor bottom = look && look->theme ? QColor::fromRgb(look->theme->gradientBottom) : QColor();
    const int points = l.size(10);
    dropDown_.reset(stage_.fonts().font("MS Sans Serif", points), panel, top, bottom);
    // Also runs on every page turn, because itemChosen() comes back through this method for the
    // next page.
    shell_.review().menuOpened();
    list_ = List::Results;
    // Kept so that the arrow item can ask for resultPage_ + 1.
    resultPage_ = page;
    highlight(MenuCaption::Result);
    for (MenuCaption c : {MenuCaption::Test, MenuCaption::Settings, MenuCaption::Help}) makeTransparent(c);

    const ResultMenuPage shown = resultMenuPage(program_.sets.results, page, program_.sets.testFolder);
    std::vector<TForm6::Item> items;
    int widest = 0;
    // One row above the first name, as in the test list, so an empty page still places the
    // commands properly. At scale 1, three names end at 45, which puts the line at 55, clearing at
    // 75, monitoring at 95 and the arrow at 115.
    int last = l.size(5) - l.size(20);
    for (std::size_t k = 0; k < shown.names.size(); ++k) {
        const QString name = QString::fromStdString(shown.names[k]);
        last = l.size(static_cast<int>(k) * 20 + 5);
        items.push_back({name, name, {l.size(10), last}});
        // Names start further right than the commands, at 10 against 6 before scaling, so their
        // width gets an addition.
        widest = std::max(widest, dropDown_.labelWidth(name) + l.size(5));
    }
    widest = std::max({widest, dropDown_.labelWidth(kClear), dropDown_.labelWidth(kMonitoring),
                       dropDown_.labelWidth(kNextPage)});
    const int left = l.size(6);
    const int underscore = std::max(1, dropDown_.labelWidth("_"));
    items.push_back({QString(), QString(widest / underscore, '_'), {left, last + l.size(10)}, true});
    items.push_back({kClear, kClear, {left, last + l.size(30)}});
    items.push_back({kMonitoring, kMonitoring, {left, last + l.size(50)}, false, shown.monitoring});
    // Follows the lowest row, which is the arrow when there is a next page and monitoring
    // otherwise; the window height is counted from it.
    int bottomTop = last + l.size(50);
    if (shown.nextPage) {
        bottomTop = last + l.size(70);
        items.push_back({kNextPage, kNextPage, {left, bottomTop}});
    }
    const int width = widest + l.size(6) + points;
    const int height = bottomTop + R(1.7 * dropDown_.labelHeight());
    const QPoint at = form_.geometry().topLeft() + form_.caption(MenuCaption::Result)->geometry().bottomLeft() +
                      QPoint(0, 2);
    dropDown_.showItems(items, at, QSize(width, height));
}

void MenuController::itemChosen(const QString& caption)
{
    // The arrow turns the page at once; it is no command.
    if (list_ == List::Results && caption == kNextPage) {
        openResultList(resultPage_ + 1);
        return;
    }
    // A second choice before the timer fires replaces the first and restarts the wait, so one
    // command runs.
    chosen_ = caption;
    dispatcher_.start();
}

void MenuController::dispatchResultItem(const QString& item)
{
    makeTransparent(MenuCaption::Result);
    // Checked here and not just at the click, because time has passed since the list was opened
    // and a run may have started.
    if (!program_.testOpen() || timers_.isActive(TimerId::RunClock)) return;
    ResultReview& review = shell_.review();
    if (item == kClear) {
        program_.sets.reviewedResult.clear();
        shell_.askPassword([this] {
            // The password is answered later, so the test may have been closed by then; the check
            // is repeated before anything is cleared.
            if (program_.testOpen()) shell_.review().clearResults(currentLocalTime());
        });
    } else if (item == kMonitoring) {
        review.monitoringChosen();
        shell_.askPassword([this] { shell_.openMonitoring(); });
    } else if (program_.idle && !timers_.isActive(TimerId::Presentation)) {
        review.openResult(item.toStdString());
    }
}

// A test or a result chosen while the question window's transition still
// plays (up to a second and a half for "Проявлення") waits for its end
// instead of being lost.
bool MenuController::waitForTheTransition()
{
    // True means that dispatch() must return and be called again by the timer. False means go on,
    // either because nothing is playing or because the wait has passed kLongestWaitMs. In the
    // second case the Presentation timer may still be active, and then the checks before opening a
    // test or a result drop the choice.
    if (!timers_.isActive(TimerId::Presentation) || !program_.idle) return false;
    // Started on the first try and left running over the retries, so the limit covers the whole
    // wait and not a single step.
    if (!waiting_.isValid()) waiting_.start();
    if (waiting_.elapsed() > kLongestWaitMs) return false;
    dispatcher_.start(kTransitionStepMs);
    return true;
}

void MenuController::dispatch()
{
    dispatcher_.stop();
    // Only tests and results wait for the transition; clearing, monitoring, help and the about
    // window go ahead at once.
    const bool waits = (list_ == List::Results && chosen_ != kClear && chosen_ != kMonitoring) ||
                       (list_ != List::Results && chosen_ != kHelpItem && chosen_ != kAboutItem);
    if (waits && waitForTheTransition()) return;
    waiting_.invalidate();
    shell_.hideMonitoring();
    // Emptied only after the wait is over, because each retry needs list_ to tell a result from a
    // test.
    const List list = std::exchange(list_, List::None);
    if (list == List::Results) return dispatchResultItem(chosen_);
    // The pointer may have moved to another caption meanwhile, which takes the highlight from Test
    // and so cancels the choice.
    if (!isHighlighted(MenuCaption::Test)) return;
    if (chosen_ == kHelpItem) shell_.openHelp();
    else if (chosen_ == kAboutItem) shell_.openAbout();
    else if (program_.idle && !timers_.isActive(TimerId::Presentation)) openTest(chosen_);
}

void MenuController::openTest(const QString& caption)
{
    // Both states are set before the engine tries to open the test, and they stay if it fails.
    form_.caption(MenuCaption::Decor)->setState(CaptionState::Disabled);
    form_.caption(MenuCaption::Settings)->setState(CaptionState::Enabled);
    const std::string menuCaption = caption.toStdString();
    // The idle picture comes from the folder about to open (its own
    // announcement, else the set's), before the opening effect shows it.
    stage_.resetIdlePicture();
    stage_.prepareIdlePicture(baseFolder(program_.programFolder) / program_.sets.setName /
                              removeHotkeyMarks(menuCaption));
    // If the test does not open, the task area and the banner stay as they were and no resume is
    // offered.
    if (engine_.openTest(menuCaption).opened()) {
        // The after-open refresh: no task is current, so the empty task area.
        stage_.clearTaskArea();
        stage_.showPupilBanner(program_.run.pupilName);
        shell_.offerResume();
    }
}

// ---- exit ---------------------------------------------------------------------

void MenuController::exitCommand()
{
    // During these two animations the command is ignored before the caption is even lit.
    if (timers_.isActive(TimerId::EndAnimation) || timers_.isActive(TimerId::ResultAnimation)) return;
    highlight(MenuCaption::Exit);
    makeTransparent(MenuCaption::Result);
    if (timers_.isActive(TimerId::Presentation) || !program_.idle || exitQuestion_) return;
    // During a run this command aborts the run and leaves the program open; leaving takes another
    // click.
    if (timers_.isActive(TimerId::RunClock)) {
        engine_.act({ActKind::Abort, 0, 0, {}});
        return;
    }
    if (!program_.testOpen()) {
        shell_.cleanExit();
        return;
    }
    // hover() leaves disabled captions alone, so these three cannot be lit or clicked while the
    // question stands. This comes before the grab below, so the picture is taken with the captions
    // already disabled.
    for (MenuCaption c : {MenuCaption::Test, MenuCaption::Settings, MenuCaption::Result})
        form_.caption(c)->setState(CaptionState::Disabled);
    stage_.playSound("end");
    stage_.showExitQuestion(form_.grab().toImage(), shell_.desktopPicture());
    exitQuestion_ = true;
    // Starting from None makes the first move onto an answer count as a change, so titleHover()
    // draws it.
    zone_ = ExitZone::None;
}

void MenuController::titleHover(QPoint at)
{
    if (!exitQuestion_) return;
    const ExitZone zone = exitZoneAt(at, form_.layout().sx, form_.layout().sy);
    // Redraws only when the pointer crosses into another zone, not on each move.
    if (zone == zone_) return;
    zone_ = zone;
    stage_.showExitZone(zone);
}

void MenuController::titleClick(QPoint at)
{
    if (!exitQuestion_) return;
    // The zone is worked out from the click itself and not taken from zone_, so a click counts
    // even without a pointer move before it.
    switch (exitZoneAt(at, form_.layout().sx, form_.layout().sy)) {
    case ExitZone::Yes: shell_.cleanExit(); break;
    case ExitZone::No: withdrawExitQuestion(); break;
    case ExitZone::None: break;
    }
}

void MenuController::withdrawExitQuestion()
{
    if (!exitQuestion_) return;
    exitQuestion_ = false;
    zone_ = ExitZone::None;
    // Undoes the disabling done by exitCommand(), but not blindly: Settings comes back only if the
    // run allows skipping, and Result only if there are results to list.
    form_.caption(MenuCaption::Test)->setState(CaptionState::Enabled);
    if (program_.run.skip) form_.caption(MenuCaption::Settings)->setState(CaptionState::Enabled);
    if (program_.sets.results.count > 0) form_.caption(MenuCaption::Result)->setState(CaptionState::Enabled);
    form_.caption(MenuCaption::Exit)->setState(CaptionState::Enabled);
    stage_.withdrawExitQuestion();
}
