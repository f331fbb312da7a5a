#include "shell/shell.h"
#include "admin/password_prompt.h"
#include "admin/settings_dialog.h"
#include "admin/appearance_dialog.h"
#include "session/appearance_in_force.h"
#include "platform/mapped_file.h"
#include "platform/picture_cache.h"
#include "platform/program_folder.h"
#include "presentation/kept_look.h"
#include "platform/qt_text.h"
#include "content/test_sets.h"
#include "core/cp1251.h"
#include "core/files.h"
#include "results/item_analysis_reading.h"
#include "results/recorded_result.h"
#include "run/run_replay.h"
#include "shell/about_window.h"
#include "shell/backdrop_window.h"
#include "shell/drop_down_window.h"
#include "shell/attachment_window.h"
#include "shell/help_window.h"
#include "presentation/colour_theme.h"
#include "shell/hot_keys.h"
#include "shell/main_stage.h"
#include "shell/main_window.h"
#include "shell/menu_controller.h"
#include "shell/monitoring_window.h"
#include "shell/shell_window.h"
#include "shell/startup_appearance.h"
#include "platform/desktop_lock.h"
#include "presentation/exit_question.h"
#include "platform/exit_signals.h"
#include "platform/lock_guardian.h"
#include "platform/x11_lock_steps.h"

#include <QGuiApplication>
#include <QWindow>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <cstdio>

namespace {

// The X server connection Qt uses; none on another window system.
Display* x11Display()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

// The pictures of a job built ahead, once; a job dropped when the look
// changed is built now, from the look in force.
std::vector<QImage> takeAll(std::shared_future<PictureWorker::Pictures>& job,
                            const std::function<PictureWorker::Pictures()>& now)
{
    std::vector<QImage> pictures;
    if (job.valid()) pictures = job.get();
    job = {};
    return pictures.empty() ? now() : pictures;
}

QImage take(std::shared_future<PictureWorker::Pictures>& job, const std::function<QImage()>& now)
{
    const auto pictures = takeAll(job, [&now] { return PictureWorker::Pictures{now()}; });
    return pictures.empty() ? QImage() : pictures.front();
}

// What waits for the first frame: the opening effect a frame later, the
// lock a few frames after that; a window that has not painted by the
// latest time is not waited for further.
constexpr int kAFrameMs = 16;
constexpr int kLockAfterTheOpeningMs = 40;
constexpr int kAtTheLatestMs = 1000;
// How often a look built afresh asks whether its kept copy is there.
constexpr int kKeptCopyPollMs = 40;

std::filesystem::path pictureCacheFolder(const ShellOptions& options, const std::filesystem::path& programFolder)
{
    if (!options.keepPictures) return {};
    if (!options.pictureCache.empty()) return options.pictureCache;
    return keptLookFolder(programFolder);
}

} // namespace

Shell::Shell(Program& program, ShellOptions options) : program_(program), options_(options)
{
    startUp(options);
    // Told to stop (SIGTERM, SIGINT, SIGHUP): the clean exit, so that the
    // lock is reverted and the run's journal stays for the next start.
    exitSignals_ = new ExitSignals(this);
    connect(exitSignals_, &ExitSignals::requested, this, [this](int) { cleanExit(); });
}

// The lock, declared after the windows, is released (by its own
// destructor) before they go.
Shell::~Shell() = default;

void Shell::chooseSet(const std::string& saved)
{
    TestSetState& sets = program_.sets;
    const auto base = baseFolder(program_.programFolder);
    sets.setName = defaultSet(base);
    if (!saved.empty()) {
        const auto all = listSets(base);
        if (std::find(all.begin(), all.end(), saved) != all.end()) sets.setName = saved;
    }
    sets.tests = sets.setName.empty() ? std::vector<std::string>() : listTests(base / sets.setName);
    // A set without tests stands as "Нема тестів".
    if (sets.tests.empty()) sets.setName.clear();
}

void Shell::startUp(const ShellOptions& options)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    const QSize size = !options.screen.isEmpty() ? options.screen
                       : screen                 ? screen->geometry().size()
                                                : QSize(800, 600);
    program_.random.seedFromClock();
    program_.run = TRunState{};
    program_.sets.testFolder.clear();
    program_.runLetter = static_cast<char>('A' + program_.random(22));
    program_.idle = true;

    makeDecorFolders(program_.programFolder);
    program_.appearanceSettings = AppearanceSettings{};
    readAppearanceInForce(program_, true);
    const StartupAppearance appearance = startupAppearanceOf(program_.appearanceSettings);
    chooseSet(appearance.setName);
    sounds_ = std::make_unique<SoundPlayer>(audio_, soundFolder(program_.programFolder));
    sounds_->setSoundOn(program_.appearance.sound);
    layout_ = layoutFor(size.width(), size.height(), appearance.windowMode);
    // The desktop as it is before the program covers it, taken while the
    // window is made. The whole of it is taken only where it is shown
    // whole: behind a window smaller than the screen, or as the "Прозорий"
    // program background; the exit question needs only its thumbnail, and
    // a screen-sized picture taken for nothing is 8 MB on a large screen.
    // (Without the whole desktop a "Прозорий" chosen later takes effect at
    // the next start.)
    wholeDesktop_ = backdropShowsDesktop(layout_) || program_.appearanceSettings.programBackground == cpText("Прозорий");
    if (options.grabDesktop && screen)
        desktop_ = DesktopPicture::take(exitQuestionDesktopSize(layout_.sx, layout_.sy), wholeDesktop_);
    GetPicturesListShipped(pictures_, options.shippedPictures);

    // The ten windows, in their order; the main window first.
    form1_ = std::make_unique<TForm1>(layout_, fonts_);
    if (screen) form1_->setStartupScreenWidth(screen->geometry().width());
    messages_.setOwner(form1_.get());
    program_.registration = loadClassRegistration(program_.programFolder, &messages_);
    stage_ = std::make_unique<MainStage>(program_, *form1_, fonts_, pictures_, messages_);
    stage_->setSound(sounds_.get());
    engine_ = std::make_unique<RunEngine>(program_, stage_->ports(), timers_, formats_);
    stage_->setActSink([this](const PupilAct& act) { engine_->act(act); });
    engine_->setJournal(&journal_);
    timers_.attach(*engine_);
    resultOptions_ = readResultOptions(program_.programFolder);
    results_ = std::make_unique<ResultRecorder>(sender_, &retry_);
    // Runs a journal that was away missed go out as soon as the program starts.
    if (resultOptions_.sendToServer) results_->deliverWaiting(program_, resultOptions_);
    recorder_ = std::make_unique<EngineResultRecorder>(*results_, stage_->ports(), *stage_, resultOptions_);
    engine_->setRecorder(recorder_.get());
    review_ = std::make_unique<ResultReview>(program_, stage_->ports(), timers_, *engine_);
    engine_->setReview(review_.get());
    review_->setChartRequest([this] { openResultChart(); });

    if (!program_.sets.setName.empty()) setTitle_ = readSetTitle(baseFolder(program_.programFolder) / program_.sets.setName);
    firstScreen(true);
    sounds_->playMusic("Start", true);

    for (MenuCaption c : {MenuCaption::Test, MenuCaption::Settings, MenuCaption::Result, MenuCaption::Decor})
        stage_->setMenuEnabled(c, false);
    stage_->setMenuEnabled(MenuCaption::Exit, true);
    stage_->setMenuEnabled(MenuCaption::Help, true);
    stage_->showSetName();
    stage_->setLanguage(InputLanguage::Ukrainian);

    form4_ = std::make_unique<TForm4>(layout_, backdropShowsDesktop(layout_) ? desktop_.pictures().whole : QImage());
    form5_ = std::make_unique<TForm5>(pieceOf(pictures_, pictures::kAboutArt), fonts_, layout_.s, form1_.get());
    dropDown_ = new TForm6(form1_.get());
    const PixelRect& banner = form1_->rects().banner;
    prompt_ = new PasswordPrompt(form1_.get(), QRect(banner.left, banner.top, banner.width, banner.height), layout_.s,
                                 fonts_);
    form7_ = std::make_unique<TForm7>(layout_, stage_->textSlots(), fonts_, messages_, form1_.get());
    stage_->setAttachmentWindow(form7_.get());

    menu_ = std::make_unique<MenuController>(program_, *form1_, *dropDown_, *stage_, *engine_, timers_, *this);
    keys_ = std::make_unique<HotKeys>(program_, *stage_, timers_, *engine_, *this);
    connectMainWindow();

    startTimer_.setTimerType(Qt::PreciseTimer);
    startTimer_.setInterval(StartSequence::kFastInterval);
    connect(&startTimer_, &QTimer::timeout, this, &Shell::startTick);
}

// The look and what the first screen shows of it: the sequence's pictures
// built ahead, the buttons, the empty task area and the opening effect.
void Shell::firstScreen(bool startingUp)
{
    applyLook(startingUp ? LookUse::StartingUp : LookUse::Running);
    buildStartPicturesAhead();
    stage_->setOkLook(OkLook::Blank);
    stage_->setSkipLook(SkipLook::Inactive);
    stage_->clearTaskArea();
    stage_->resetIdlePicture();
    stage_->prepareIdlePicture({});
    // The opening effect; the presentation timer gives it its steps.
    stage_->startTransition(0);
}

LookChoice Shell::lookChoice() const
{
    const AppearanceSettings& a = program_.appearanceSettings;
    LookChoice c;
    c.programBackground = a.programBackground;
    c.questionBackground = a.questionBackground;
    c.answerBackground = a.answerBackground;
    c.theme = a.theme;
    c.effect = a.effect;
    c.clockFrame = a.clockFrame;
    c.clockColourOption = a.clockColour;
    c.clockColour = clockColour_;
    c.folders = backgroundFolders(program_.programFolder);
    if (wholeDesktop_) c.desktop = desktop_.pictures().whole;
    return c;
}

// ApplyTheme and BuildPanelBackgrounds with the texts' colours and styles
// from the stored values (what F5 to F8 changed goes back).
void Shell::applyLook(LookUse use)
{
    // Nothing built ahead may read the pictures about to be replaced, and
    // no card of the old look goes on fading in.
    if (cardFade_.running()) {
        cardFade_.abandon();
        startCardIn();
    }
    worker_.cancel();
    ahead_ = {};
    stage_->finishDrawing();
    // The look comes out the same on every start with the same values, so
    // it is read from its kept copy when one is whole. At start-up the sum
    // of the copy is checked while the window is made, and the window asks
    // for the answer before it shows (see show()). A look built afresh is
    // written on a thread of its own, after the one written before, so that
    // the window does not wait for the disk; the program's end waits for it.
    // Once written, the copy is read back: the pictures built in memory are
    // then shown from there, and their memory goes (see showLookFromKeptCopy).
    const std::filesystem::path kept = pictureCacheFolder(options_, program_.programFolder);
    const int generation = ++lookGeneration_;
    LookKeeper inBackground = [this, kept, generation, choice = lookChoice(), layout = layout_](std::function<void()> write) {
        if (keeping_.valid()) keeping_.wait();
        keeping_ = std::async(std::launch::async, [write = std::move(write), kept, choice, layout] {
            write();
            const auto key = lookKeyOf(layout, choice);
            return key ? readKeptLook(kept, *key) : std::nullopt;
        });
        keptLook_ = generation;
        // Looked for every few frames until it is there.
        QTimer::singleShot(kKeptCopyPollMs, this, [this] { pollKeptCopy(); });
    };
    lookIntact_ = {};
    if (use == LookUse::StartingUp) {
        LookBeingChecked checked = ApplyThemeKeptChecking(pictures_, layout_, lookChoice(), kept, inBackground);
        look_ = std::move(checked.look);
        lookIntact_ = std::move(checked.intact);
    } else {
        look_ = ApplyThemeKept(pictures_, layout_, lookChoice(), kept, inBackground);
    }
    stage_->setLook(look_);
    const AppearanceSettings& a = program_.appearanceSettings;
    stage_->textLook() = {textColour(a.questionColour), textColour(a.answerColour), a.questionBold, a.answersBold};
    titles_ = std::make_unique<TitlePictures>(look_.pieces.title, pictures_, fonts_, layout_, look_.archColour);
    cards_ = std::make_unique<CardPictures>(look_, fonts_);
}

void Shell::openAppearance()
{
    AppearanceDialogPlace place;
    place.mainWindow = form1_->geometry();
    place.taskAreaWidth = layout_.x(385);
    place.sx = layout_.sx;
    place.sy = layout_.sy;
    place.s = layout_.s;
    place.screenWidth = layout_.screenWidth;
    appearanceDialog().openAt(place);
}

void Shell::applyAppearance()
{
    // Applying a look ends the start sequence.
    stopStartSequence();
    if (form3_->pickedQuestionColour()) clockColour_ = form3_->pickedQuestionColour()->rgb();
    // A transparent background needs the desktop taken at start-up; without
    // it the background in force stays until the next start.
    const AppearanceSettings saved = ReadAppearance(program_.programFolder, program_.appearanceSettings, true);
    const bool adopt = !(saved.programBackground == cpText("Прозорий") && desktop_.pictures().whole.isNull());
    readAppearanceInForce(program_, adopt);
    program_.registration = loadClassRegistration(program_.programFolder, &messages_);
    chooseSet(cp1251::toUtf8(program_.appearanceSettings.testSet));
    resultOptions_ = resultOptionsOf(program_.appearanceSettings);
    setTitle_ = program_.sets.setName.empty() ? SetTitle{}
                                              : readSetTitle(baseFolder(program_.programFolder) / program_.sets.setName);
    applyLook(LookUse::Running);
    sounds_->setSoundOn(program_.appearance.sound);
    // The start music begins again unless it is already playing with sound on.
    if (!sounds_->musicPlaying() || !program_.appearance.sound) sounds_->playMusic("Start", true);
    stage_->setOkLook(OkLook::Blank);
    stage_->setSkipLook(SkipLook::Inactive);
    stage_->clearTaskArea();
    stage_->showSetName();
    stage_->setMenuEnabled(MenuCaption::Test, !program_.sets.setName.empty());
    form1_->Image1()->setPicture(titles_->BuildTitlePicture(1));
    form1_->update();
    stage_->resetIdlePicture();
    stage_->prepareIdlePicture({});
    stage_->startTransition(0);
    timers_.start(TimerId::Presentation);
    stage_->setLanguage(InputLanguage::Ukrainian);
}

void Shell::connectMainWindow()
{
    TForm1& f = *form1_;
    for (int i = 0; i < kMenuCaptions; ++i) {
        const auto c = static_cast<MenuCaption>(i);
        connect(f.caption(c), &CaptionLabel::hovered, this, [this, c] { menu_->hover(c); });
        connect(f.caption(c), &CaptionLabel::clicked, this, [this, c] {
            // Another command withdraws a waiting password prompt.
            const bool command = c == MenuCaption::Test || c == MenuCaption::Result || c == MenuCaption::Exit;
            if (command && form1_->caption(c)->state() != CaptionState::Disabled) prompt_->dismiss();
            menu_->click(c);
        });
    }
    connect(menu_.get(), &MenuController::settingsChosen, this, &Shell::openSettings);
    // Closing the prompt in any way gives "Установки" its normal look.
    connect(prompt_, &PasswordPrompt::closed, this, [this] { captionBack(MenuCaption::Settings); });
    connect(dropDown_, &TForm6::chosenItem, menu_.get(), &MenuController::itemChosen);
    connect(f.Image10(), &PictureBox::pressed, this, [this] { pressOk(); });
    // Outside a run the skip button steps through the run on screen.
    connect(f.Image5(), &PictureBox::pressed, this, [this] {
        if (!review_->step()) engine_->act({ActKind::Skip, 0, 0, {}});
    });
    connect(f.Image3(), &PictureBox::released, this, [this](QPoint at) {
        for (int k : stage_->windowsAt(at)) engine_->act({ActKind::WindowClick, k, 0, {}});
    });
    connect(f.PaintBox2(), &PictureBox::released, this, [this](QPoint at) { diagramClick(at); });
    // The prompt that points at the mode icon takes the click the icon would.
    connect(f.pressHint(), &CaptionLabel::clicked, this, [this] { engine_->act({ActKind::ModeIcon, 0, 0, {}}); });
    connect(f.Image1(), &PictureBox::moved, menu_.get(), &MenuController::titleHover);
    connect(f.Image1(), &PictureBox::released, menu_.get(), &MenuController::titleClick);
    connect(&f, &TForm1::surfacePressed, menu_.get(), &MenuController::surfacePressed);
    connect(f.Label13(), &CaptionLabel::clicked, this, [this] { stage_->formatCaptionClicked(); });
    f.setKeyHandler([this](int key) { return keys_->press(key); });
    // The layout was fixed for the screen of the start; on another one the
    // program ends as on a clean exit.
    connect(&f, &TForm1::screenWidthChanged, this, [this] { QTimer::singleShot(0, this, &Shell::cleanExit); },
            Qt::QueuedConnection);
}

void Shell::show()
{
    // The desktop is taken before the window covers it.
    desktop_.wait();
    // A kept look the check found damaged never reaches the screen: its
    // copy is gone, and the first screen is made again from a fresh build.
    if (lookIntact_.valid() && !lookIntact_.get()) firstScreen(false);
    if (form4_->wanted() && !form4_->hiddenBehindMain()) form4_->show();
    TForm1& f = *form1_;
    const PixelRect& w = layout_.window;
    // Without a window manager a frameless full-screen window stays small
    // unless it is given the screen's geometry first.
    f.setGeometry(w.left, w.top, w.width, w.height);
    if (layout_.fullScreen && !layout_.proportional) f.showFullScreen();
    else f.show();
    f.raise();
    f.activateWindow();
    startTimer_.start();
    if (const auto notice = appearanceFileNotice(program_.programFolder)) messages_.showMessage(*notice);
    // What follows the first frame waits for the server to take it in: a
    // picture drawn before that waits for the server before it is drawn,
    // and a question asked waits for the answer. The opening effect begins
    // a frame later. In the full-screen modes the desktop is shut out from
    // the start, a few frames later; the windowed mode waits for the
    // appearance dialog's lock. A window that never paints has both a
    // moment later all the same.
    const auto afterTheFirstFrame = [this](int ms) {
        QTimer::singleShot(ms, this, &Shell::startOpeningEffect);
        if (layout_.fullScreen) QTimer::singleShot(ms + kLockAfterTheOpeningMs, this, &Shell::engageLock);
    };
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = connect(&f, &TForm1::painted, this, [once, afterTheFirstFrame] {
        disconnect(*once);
        afterTheFirstFrame(kAFrameMs);
    });
    QTimer::singleShot(kAtTheLatestMs, this, [afterTheFirstFrame] { afterTheFirstFrame(0); });
}

void Shell::startOpeningEffect()
{
    if (ending_ || openingStarted_) return;
    openingStarted_ = true;
    // Unless something since has started a presentation of its own.
    if (!timers_.isActive(TimerId::Presentation)) timers_.start(TimerId::Presentation);
}

void Shell::engageLock()
{
    if (!options_.lockDown || lock_ || ending_) return;
    Display* display = x11Display();
    const auto stateFile = sessionLockStateFile();
    lock_ = std::make_unique<DesktopLock>(
        x11LockSteps(display, {form1_->winId(), form4_->locked() ? form4_->winId() : 0, layout_.fullScreen}), stateFile,
        [](const std::string& notice) { std::fprintf(stderr, "sot: %s\n", notice.c_str()); });
    lock_->engage();
    // On a Wayland desktop the steps above hold nothing: the teacher is told
    // once, with the way to the session that does keep the pupil inside.
    if (currentLockSession() == LockSession::WaylandDesktop) {
        std::fprintf(stderr, "sot: the desktop cannot be locked on Wayland; the exam session keeps the pupil inside\n");
        messages_.showMessage(cpText(waylandLockNotice()));
    }
    if (display && !options_.executable.empty() && !startLockGuardian(options_.executable, stateFile))
        std::fprintf(stderr, "sot: the lock's watcher could not be started; `sot --unlock` puts things back\n");
    // A pop-up of ours ends the grab: it is taken again, on the window of
    // ours that gains the focus, so that its keys stay with it.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* w) {
        if (w && lock_) lock_->refresh(w->winId());
    });
}

void Shell::lockDesktop()
{
    if (layout_.fullScreen || form4_->locked() || ending_) return;
    form4_->lockDesktop(x11Wallpaper(x11Display()));
    form1_->raise();
    form1_->activateWindow();
    engageLock();
}

bool Shell::desktopLocked() const { return form4_->locked() || (layout_.fullScreen && lock_ && lock_->engaged()); }

void Shell::pressOk()
{
    menu_->surfacePressed();
    menu_->withdrawExitQuestion();
    engine_->act({ActKind::Ok, 0, 0, {}});
}

void Shell::diagramClick(QPoint at)
{
    FlowerDiagram& flower = stage_->flower();
    if (flower.iconHit(at.x(), at.y())) engine_->act({ActKind::ModeIcon, 0, 0, {}});
    else if (const int petal = flower.petalAt(at.x(), at.y()); !review_->clickPetal(petal))
        engine_->act({ActKind::Petal, petal, 0, {}});
}

// ---- the start sequence --------------------------------------------------------

// The cards and the title's change frames take several frames' time each:
// they are built on the worker while the sequence runs its first ticks, so
// that no tick of the window waits for them.
void Shell::buildStartPicturesAhead()
{
    const TitlePictures& titles = *titles_;
    const CardPictures& cards = *cards_;
    const SetTitle title = setTitle_;
    const CardDate date = today();
    const auto variant = [&titles](int v) {
        return [&titles, v] { return PictureWorker::Pictures{titles.BuildTitlePicture(v)}; };
    };
    const auto card = [&cards, title, date](int frame) {
        return [&cards, title, date, frame] { return PictureWorker::Pictures{cards.BuildStartCard(title, date, frame)}; };
    };
    ahead_.title1 = worker_.submit(variant(1));
    ahead_.card1 = worker_.submit(card(1));
    ahead_.card2 = worker_.submit(card(2));
    ahead_.titleFrames = worker_.submit([&titles] { return titles.changeFrames(); });
    ahead_.title4 = worker_.submit(variant(4));
    ahead_.title5 = worker_.submit(variant(5));
    ahead_.title2 = worker_.submit(variant(2));
    ahead_.title3 = worker_.submit(variant(3));
}

void Shell::startTick()
{
    if (!sequence_.running()) {
        startTimer_.stop();
        return;
    }
    TForm1& f = *form1_;
    const StartStep step = sequence_.tick();
    switch (step.action) {
    case StartAction::None:
    case StartAction::ReadClassLists: break; // the class lists come with the options dialog
    case StartAction::ShowTitleFrame: {
        if (titleFrames_.empty()) titleFrames_ = takeAll(ahead_.titleFrames, [this] { return titles_->changeFrames(); });
        const auto i = static_cast<std::size_t>(step.frame - 1);
        if (i < titleFrames_.size()) f.Image1()->setPicture(titleFrames_[i]);
        break;
    }
    case StartAction::ShowTitle1: f.Image1()->setPicture(take(ahead_.title1, [this] { return titles_->BuildTitlePicture(1); })); break;
    case StartAction::ShowStartCard: {
        cardFrames_[0] = take(ahead_.card1, [this] { return cards_->BuildStartCard(setTitle_, today(), 1); });
        stage_->clearTaskArea();
        // "Поява" and "Нема" put the card in at once, every other effect fades it in.
        const TransitionEffect effect = program_.appearance.effect;
        if (effect == TransitionEffect::Appear || effect == TransitionEffect::None)
            f.Image3()->drawOver(cardFrames_[0], cards_->position());
        else
            fadeInStartCard();
        break;
    }
    case StartAction::BuildSecondCardFrame:
        cardFrames_[1] = take(ahead_.card2, [this] { return cards_->BuildStartCard(setTitle_, today(), 2); });
        break;
    case StartAction::BuildTitle4:
        titleFrames_.clear();
        title4_ = take(ahead_.title4, [this] { return titles_->BuildTitlePicture(4); });
        break;
    case StartAction::BuildTitle5: title5_ = take(ahead_.title5, [this] { return titles_->BuildTitlePicture(5); }); break;
    case StartAction::SpellName: f.Image1()->setPicture(titles_->spelt(title4_, step.letters)); break;
    case StartAction::ShowTitle5: f.Image1()->setPicture(title5_); break;
    case StartAction::DiscardSpelling:
        title4_ = QImage();
        title5_ = QImage();
        break;
    case StartAction::BuildTitle2: title2_ = take(ahead_.title2, [this] { return titles_->BuildTitlePicture(2); }); break;
    case StartAction::BuildTitle3: title3_ = take(ahead_.title3, [this] { return titles_->BuildTitlePicture(3); }); break;
    case StartAction::ColourMenu:
        // The sequence's pictures are built: the kept look's pages go back
        // to the file cache, and only what is drawn again comes back. The
        // diagram and the clock get their look on the stage's own thread
        // once the sequence's own pictures are done with, so that the first
        // test opened finds them ready without adding to the sequence's memory.
        showLookFromKeptCopy(true);
        releaseKeptPages();
        stage_->prepareLooksAhead();
        stage_->setMenuEnabled(MenuCaption::Test, !program_.sets.setName.empty());
        stage_->setMenuEnabled(MenuCaption::Decor, true);
        takeUpInterruptedRun();
        break;
    case StartAction::SlowTimer:
        startTimer_.setInterval(StartSequence::kSlowInterval);
        // The diagram's and the clock's looks are made by now: what they
        // read of the kept look goes back too.
        releaseKeptPages();
        break;
    case StartAction::IdleBlink:
        f.Image3()->drawOver(cardFrames_[step.secondFrame ? 1 : 0], cards_->position());
        f.Image1()->setPicture(step.secondFrame ? title3_ : title2_);
        break;
    }
}

// The sequence and the commands wait for the card: its steps are the
// window's next ticks.
void Shell::fadeInStartCard()
{
    startTimer_.stop();
    program_.idle = false;
    cardFade_.start(*form1_->Image3(), cards_->position(), cardFrames_[0], [this] { startCardIn(); });
}

// A look built afresh at start-up takes some 30 MB of the program's memory
// for as long as it is in force, while a kept copy is mapped and gives back
// what is not drawn. Once its copy is written and read back whole, the look
// is taken from there. The title and card makers keep their own copies of
// what they draw from until the sequence's pictures are all built
// (titlesFree), and are then made again over the copy.
void Shell::showLookFromKeptCopy(bool titlesFree)
{
    using namespace std::chrono_literals;
    if (keeping_.valid() && keptLook_ == lookGeneration_ && keeping_.wait_for(0s) == std::future_status::ready)
        if (std::optional<MainScreenLook> copy = keeping_.get()) {
            const MainScreenLook before = std::move(look_);
            look_ = std::move(*copy);
            stage_->lookMoved(before);
            drawersOverOldLook_ = true;
        }
    if (titlesFree && drawersOverOldLook_) {
        titles_ = std::make_unique<TitlePictures>(look_.pieces.title, pictures_, fonts_, layout_, look_.archColour);
        cards_ = std::make_unique<CardPictures>(look_, fonts_);
        drawersOverOldLook_ = false;
    }
}

void Shell::pollKeptCopy()
{
    if (ending_ || !keeping_.valid() || keptLook_ != lookGeneration_) return;
    showLookFromKeptCopy(false);
    if (keeping_.valid()) QTimer::singleShot(kKeptCopyPollMs, this, [this] { pollKeptCopy(); });
}

void Shell::releaseKeptPages()
{
    if (look_.keptFile) look_.keptFile->releasePages();
}

void Shell::startCardIn()
{
    program_.idle = true;
    if (sequence_.running()) startTimer_.start();
}

void Shell::stopStartSequence()
{
    sequence_.stop();
    startTimer_.stop();
    // A card still fading in stands whole, as the blink would have left it.
    if (cardFade_.running()) cardFade_.finish();
    // The sequence does not come back: its pictures go, and so do those
    // still to be built.
    worker_.cancel();
    ahead_ = {};
    cardFrames_ = {};
    titleFrames_.clear();
    title2_ = title3_ = title4_ = title5_ = QImage();
}

// ---- the windows made when first asked for --------------------------------------

void Shell::captionBack(MenuCaption caption)
{
    CaptionLabel* label = form1_->caption(caption);
    if (label->state() == CaptionState::Highlighted) label->setState(CaptionState::Enabled);
}

TForm2& Shell::settingsDialog()
{
    if (form2_) return *form2_;
    form2_ = std::make_unique<TForm2>(form1_.get(), layout_.s);
    // Saved settings count from the next opening of the test: until then
    // neither the settings nor the results of the old ones are offered.
    connect(form2_.get(), &TForm2::saved, this, [this] {
        stage_->setMenuEnabled(MenuCaption::Settings, false);
        stage_->setMenuEnabled(MenuCaption::Result, false);
    });
    // Closing the dialog in any way gives "Установки" its normal look.
    connect(form2_.get(), &QDialog::finished, this, [this] { captionBack(MenuCaption::Settings); });
    return *form2_;
}

TForm3& Shell::appearanceDialog()
{
    if (form3_) return *form3_;
    form3_ = std::make_unique<TForm3>(program_, *this, messages_, fonts_, form1_.get(), layout_.s);
    connect(form3_.get(), &TForm3::applied, this, [this] { QTimer::singleShot(1, this, &Shell::applyAppearance); });
    connect(form3_.get(), &TForm3::closedByUser, this, [this] { captionBack(MenuCaption::Decor); });
    return *form3_;
}

TForm8& Shell::monitoringWindow()
{
    if (!monitoringWindow_)
        monitoringWindow_ = std::make_unique<TForm8>(fonts_, program_.programFolder / "REZULT", form1_.get(), layout_.s);
    return *monitoringWindow_;
}

TForm9& Shell::help()
{
    if (helpWindow_) return *helpWindow_;
    helpWindow_ = std::make_unique<TForm9>(fonts_, form1_.get(), layout_.s);
    helpWindow_->setOnShownChanged([this](bool shown) { menu_->helpShown(shown); });
    return *helpWindow_;
}

// ---- other windows and the exit ------------------------------------------------

void Shell::openHelp()
{
    const Text theme = look_.theme ? look_.theme->name : cpText("Прозорий");
    help().showHelp(layout_, form1_->geometry(), theme);
}

void Shell::openAbout() { form5_->open(); }

void Shell::hideMonitoring()
{
    if (monitoringWindow_) monitoringWindow_->hide();
}

void Shell::openMonitoring() { showCharts(ChartScope::AllRuns); }

void Shell::openResultChart() { showCharts(ChartScope::OneResult); }

// The figures come from the files, never from the run on screen: a result
// in review keeps its own counters for stepping and resending.
void Shell::showCharts(ChartScope scope)
{
    if (!program_.testOpen()) return;
    stage_->setOkLook(OkLook::Off);
    const std::string selected = scope == ChartScope::OneResult ? program_.sets.reviewedResult : std::string();
    const auto test = loadChartTest(program_.sets.testFolder, program_.settings);
    const auto figures = test ? readChartFigures(program_.sets.testFolder, *test, scope, removeHotkeyMarks(selected))
                              : std::nullopt;
    if (!figures) {
        messages_.showMessage(cpText("Ошибка открытия файла БД."));
        return;
    }
    if (scope == ChartScope::OneResult && !figures->selectedFound) {
        messages_.showMessage(cpText("Нема даних"));
        return;
    }
    if (scope == ChartScope::AllRuns)
        monitoringWindow().setAnalysis(analyseItems(readAnalysisInput(program_.sets.testFolder, program_.settings).input));
    monitoringWindow().showFigures(*figures, QSize(layout_.x(400), layout_.y(300)));
}

void Shell::resendResult()
{
    if (program_.sets.reviewedResult.empty()) return;
    if (const auto recorded = recordedResult(program_, program_.sets.reviewedResult, messages_))
        results_->resend(*recorded, resultOptions_);
}

void Shell::askPassword(std::function<void()> granted)
{
    // Only the password read with the open test counts; under the
    // installation's factory password nothing is asked.
    if (!program_.password.asks(program_.installation.defaultPassword)) {
        granted();
        return;
    }
    const MainScreenLook* look = stage_->look();
    prompt_->ask(program_.sets.testFolder.string(), program_.password.value(), look ? look->pieces.banner : QImage(),
                 std::move(granted));
}

void Shell::openSettings()
{
    SettingsDialogTest test;
    test.folder = program_.sets.testFolder;
    test.tasks = program_.taskCount();
    for (int p = 1; p <= test.tasks; ++p)
        test.items[static_cast<std::size_t>(program_.order[static_cast<std::size_t>(p)])] = program_.task(p).items;
    test.factoryPassword = program_.installation.defaultPassword;
    TTestSettings shown = program_.settings;
    shown.password = program_.password.value();
    TForm2& dialog = settingsDialog();
    dialog.prepare(shown, test);
    // Not while a picture is still on its way in.
    if (!program_.idle || timers_.isActive(TimerId::Presentation)) return;
    stage_->clearTaskArea();
    program_.run.elapsedSeconds = 0;
    askPassword([this, &dialog] {
        // Over the middle of the task area, a little below the title.
        const QRect main = form1_->geometry();
        const int left = main.left() + layout_.x(45) + (form1_->rects().taskArea.width - dialog.width()) / 2;
        dialog.showAt({left, main.top() + layout_.y(120)});
    });
}

void Shell::cleanExit()
{
    if (ending_) return;
    ending_ = true;
    // A result only memory holds would go with the program: kept if the disk takes it now, else said.
    if (const std::size_t lost = results_->keepUnsent(); lost > 0)
        messages_.showMessage(cpText("Не надіслано до журналу і не збережено результатів: ") + std::to_string(lost));
    stopStartSequence();
    for (int i = 0; i < kTimerCount; ++i) timers_.stop(static_cast<TimerId>(i));
    // The desktop comes back: nothing of the program stays on top of it.
    form1_->setWindowFlag(Qt::WindowStaysOnTopHint, false);
    for (QWidget* w : std::initializer_list<QWidget*>{form2_.get(), form3_.get(), form5_.get(), dropDown_, form7_.get(),
                                                      monitoringWindow_.get(), helpWindow_.get(), form4_.get()})
        if (w) w->hide();
    stage_->hideFormatControls();
    form1_->allowClose();
    form1_->close();
    if (lock_) lock_->release();
    emit finished();
}

void Shell::offerResume()
{
    if (!program_.testOpen()) return;
    const auto path = runJournalPath(program_.sets.testFolder);
    const auto journal = readRunJournal(path);
    if (!journal || !interruptedRun(*journal)) return;
    // A journal that is not this test's as it stands now would replay its
    // acts onto other tasks: it is said why, and put aside for the teacher.
    if (const Text refusal = journalRefusal(*journal, program_.sets.testFolder); !refusal.empty()) {
        std::error_code ec;
        std::filesystem::rename(path, refusedJournalPath(path), ec);
        messages_.showMessage(refusal);
        return;
    }
    const QString pupil = qtText(journal->header.pupilName);
    const QString text = pupil.isEmpty() ? QString::fromUtf8("Роботу з цим тестом перервано. Продовжити її?")
                                         : QString::fromUtf8("Роботу учня %1 перервано. Продовжити її?").arg(pupil);
    auto* box = new QMessageBox(QMessageBox::Question, QString::fromUtf8("Система обробки тестів"), text,
                                QMessageBox::Yes | QMessageBox::No, form1_.get());
    box->button(QMessageBox::Yes)->setText(QString::fromUtf8("Продовжити"));
    box->button(QMessageBox::No)->setText(QString::fromUtf8("Ні"));
    // Recording it as it stood is the teacher's choice: only while the
    // test's password asks nothing.
    if (!program_.password.asks(program_.installation.defaultPassword)) {
        box->addButton(QMessageBox::Save);
        box->button(QMessageBox::Save)->setText(QString::fromUtf8("Записати як є"));
    }
    box->setAttribute(Qt::WA_DeleteOnClose);
    const RunJournalData kept = *journal;
    connect(box, &QMessageBox::finished, this, [this, path, kept](int answer) {
        // The run is rebuilt on the real window: every picture it drew is
        // drawn again, and its timers go on from where the journal ends.
        if (answer == QMessageBox::Yes || answer == QMessageBox::Save)
            resumeRun(*engine_, journal_, path, program_, timers_, nullptr, kept);
        if (answer == QMessageBox::Save) engine_->closeAsItStands();
    });
    resumeQuestion_ = box;
    box->open();
}

// At start-up, a run of this PC that the program's death interrupted in a
// test of the current set is offered at once: its test is opened.
void Shell::takeUpInterruptedRun()
{
    if (program_.sets.setName.empty()) return;
    const auto set = baseFolder(program_.programFolder) / program_.sets.setName;
    for (const std::string& test : program_.sets.tests) {
        const auto journal = readRunJournal(runJournalPath(set / test));
        if (!journal || !interruptedRun(*journal)) continue;
        stopStartSequence();
        menu_->openTest(QString::fromStdString(menuCaptionFor(test)));
        return;
    }
}

