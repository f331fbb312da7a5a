#include "shell/shell.h"
#include "platform/qt_text.h"
#include "content/test_sets.h"
#include "core/cp1251.h"
#include "run/run_replay.h"
#include "shell/about_window.h"
#include "shell/backdrop_window.h"
#include "shell/drop_down_window.h"
#include "shell/hot_keys.h"
#include "shell/main_stage.h"
#include "shell/main_window.h"
#include "shell/menu_controller.h"
#include "shell/shell_window.h"
#include "shell/startup_appearance.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace {

// The first picture of a job built ahead, once; a dropped job gives none.
QImage take(std::shared_future<PictureWorker::Pictures>& job)
{
    QImage picture;
    if (job.valid() && !job.get().empty()) picture = job.get().front();
    job = {};
    return picture;
}

std::vector<QImage> takeAll(std::shared_future<PictureWorker::Pictures>& job)
{
    std::vector<QImage> pictures;
    if (job.valid()) pictures = job.get();
    job = {};
    return pictures;
}

} // namespace

Shell::Shell(Program& program, ShellOptions options) : program_(program) { startUp(options); }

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
    // The desktop as it is before the program covers it.
    if (options.grabDesktop && screen) desktop_ = screen->grabWindow(0).toImage();

    program_.random.seedFromClock();
    program_.run = TRunState{};
    program_.sets.testFolder.clear();
    program_.sets.previousTestFolder.clear();
    program_.runLetter = static_cast<char>('A' + program_.random(22));
    program_.idle = true;

    GetPicturesList(pictures_);
    makeDecorFolders(program_.programFolder);
    const StartupAppearance appearance = readStartupAppearance(program_.programFolder);
    chooseSet(appearance.setName);
    // The one transition effect so far shows every new picture at once.
    program_.appearance.effect = TransitionEffect::None;
    program_.appearance.pointerSpeed = appearance.pointerSpeed;
    program_.appearance.keyboardAccess = appearance.keyboardAccess;
    layout_ = layoutFor(size.width(), size.height(), appearance.windowMode);

    // The ten windows, in their order; the main window first.
    form1_ = std::make_unique<TForm1>(layout_, fonts_);
    if (screen) form1_->setStartupScreenWidth(screen->geometry().width());
    messages_.setOwner(form1_.get());
    program_.registration = loadClassRegistration(program_.programFolder, &messages_);
    stage_ = std::make_unique<MainStage>(program_, *form1_, fonts_, pictures_, messages_);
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

    look_ = ApplyTheme(pictures_, layout_, LookChoice{});
    stage_->setLook(look_);
    titles_ = std::make_unique<TitlePictures>(look_.pieces.title, pictures_, fonts_, layout_, look_.archColour);
    cards_ = std::make_unique<CardPictures>(look_, fonts_);
    if (!program_.sets.setName.empty()) setTitle_ = readSetTitle(baseFolder(program_.programFolder) / program_.sets.setName);
    buildStartPicturesAhead();

    for (MenuCaption c : {MenuCaption::Test, MenuCaption::Settings, MenuCaption::Result, MenuCaption::Decor})
        stage_->setMenuEnabled(c, false);
    stage_->setMenuEnabled(MenuCaption::Exit, true);
    stage_->setMenuEnabled(MenuCaption::Help, true);
    stage_->setOkLook(OkLook::Blank);
    stage_->setSkipLook(SkipLook::Inactive);
    stage_->clearTaskArea();
    stage_->prepareIdlePicture({});
    stage_->startTransition(0);
    stage_->showSetName();
    stage_->setLanguage(InputLanguage::Ukrainian);

    form2_ = std::make_unique<ShellWindow>("TForm2", "Установки", form1_.get());
    form3_ = std::make_unique<ShellWindow>("TForm3", "Оформлення", form1_.get());
    form4_ = std::make_unique<TForm4>(layout_, desktop_);
    form5_ = std::make_unique<TForm5>(pieceOf(pictures_, pictures::kAboutArt), fonts_, layout_.s, form1_.get());
    form6_ = new TForm6(form1_.get());
    form7_ = std::make_unique<ShellWindow>("TForm7", "Додаток", form1_.get());
    form8_ = std::make_unique<ShellWindow>("TForm8", "Моніторинг", form1_.get());
    form9_ = std::make_unique<ShellWindow>("TForm9", "Довідка", form1_.get());

    menu_ = std::make_unique<MenuController>(program_, *form1_, *form6_, *stage_, *engine_, timers_, *this);
    keys_ = std::make_unique<HotKeys>(program_, *stage_, timers_, formats_, *this);
    connectMainWindow();

    startTimer_.setTimerType(Qt::PreciseTimer);
    startTimer_.setInterval(StartSequence::kFastInterval);
    connect(&startTimer_, &QTimer::timeout, this, &Shell::startTick);
}

void Shell::connectMainWindow()
{
    TForm1& f = *form1_;
    for (int i = 0; i < kMenuCaptions; ++i) {
        const auto c = static_cast<MenuCaption>(i);
        connect(f.caption(c), &CaptionLabel::hovered, this, [this, c] { menu_->hover(c); });
        connect(f.caption(c), &CaptionLabel::clicked, this, [this, c] { menu_->click(c); });
    }
    connect(form6_, &TForm6::chosenItem, menu_.get(), &MenuController::itemChosen);
    connect(f.Image10(), &PictureBox::pressed, this, [this] { pressOk(); });
    connect(f.Image5(), &PictureBox::pressed, this, [this] { engine_->act({ActKind::Skip, 0, 0, {}}); });
    connect(f.Image3(), &PictureBox::released, this, [this](QPoint at) {
        for (int k : stage_->windowsAt(at)) engine_->act({ActKind::WindowClick, k, 0, {}});
    });
    connect(f.PaintBox2(), &PictureBox::released, this, [this](QPoint at) { diagramClick(at); });
    connect(f.Image1(), &PictureBox::moved, menu_.get(), &MenuController::titleHover);
    connect(f.Image1(), &PictureBox::released, menu_.get(), &MenuController::titleClick);
    connect(&f, &TForm1::surfacePressed, menu_.get(), &MenuController::surfacePressed);
    f.setKeyHandler([this](int key) { return keys_->press(key); });
    // The layout was fixed for the screen of the start; on another one the
    // program ends as on a clean exit.
    connect(&f, &TForm1::screenWidthChanged, this, [this] { QTimer::singleShot(0, this, &Shell::cleanExit); },
            Qt::QueuedConnection);
}

void Shell::show()
{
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
}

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
    else engine_->act({ActKind::Petal, flower.petalAt(at.x(), at.y()), 0, {}});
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
        if (titleFrames_.empty()) titleFrames_ = takeAll(ahead_.titleFrames);
        const auto i = static_cast<std::size_t>(step.frame - 1);
        if (i < titleFrames_.size()) f.Image1()->setPicture(titleFrames_[i]);
        break;
    }
    case StartAction::ShowTitle1: f.Image1()->setPicture(take(ahead_.title1)); break;
    case StartAction::ShowStartCard:
        // With the effect "Нема" the card goes in at once, without its fade-in.
        cardFrames_[0] = take(ahead_.card1);
        stage_->clearTaskArea();
        f.Image3()->drawOver(cardFrames_[0], cards_->position());
        break;
    case StartAction::BuildSecondCardFrame: cardFrames_[1] = take(ahead_.card2); break;
    case StartAction::BuildTitle4:
        titleFrames_.clear();
        title4_ = take(ahead_.title4);
        break;
    case StartAction::BuildTitle5: title5_ = take(ahead_.title5); break;
    case StartAction::SpellName: f.Image1()->setPicture(titles_->spelt(title4_, step.letters)); break;
    case StartAction::ShowTitle5: f.Image1()->setPicture(title5_); break;
    case StartAction::DiscardSpelling:
        title4_ = QImage();
        title5_ = QImage();
        break;
    case StartAction::BuildTitle2: title2_ = take(ahead_.title2); break;
    case StartAction::BuildTitle3: title3_ = take(ahead_.title3); break;
    case StartAction::ColourMenu:
        stage_->setMenuEnabled(MenuCaption::Test, !program_.sets.setName.empty());
        stage_->setMenuEnabled(MenuCaption::Decor, true);
        takeUpInterruptedRun();
        break;
    case StartAction::SlowTimer: startTimer_.setInterval(StartSequence::kSlowInterval); break;
    case StartAction::IdleBlink:
        f.Image3()->drawOver(cardFrames_[step.secondFrame ? 1 : 0], cards_->position());
        f.Image1()->setPicture(step.secondFrame ? title3_ : title2_);
        break;
    }
}

void Shell::stopStartSequence()
{
    sequence_.stop();
    startTimer_.stop();
    // The sequence does not come back: its pictures go, and so do those
    // still to be built.
    worker_.cancel();
    ahead_ = {};
    cardFrames_ = {};
    titleFrames_.clear();
    title2_ = title3_ = title4_ = title5_ = QImage();
}

// ---- other windows and the exit ------------------------------------------------

void Shell::openHelp() { form9_->open(); }

void Shell::openAbout() { form5_->open(); }

void Shell::hideMonitoring() { form8_->hide(); }

void Shell::openMonitoring() { form8_->show(); }

void Shell::askPassword(std::function<void()> granted)
{
    // The prompt on the main window comes with the settings dialog; until
    // then every protected command is open, as under the factory password.
    granted();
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
    for (QWidget* w : std::initializer_list<QWidget*>{form2_.get(), form3_.get(), form5_.get(), form6_, form7_.get(),
                                                      form8_.get(), form9_.get(), form4_.get()})
        w->hide();
    stage_->hideFormatControls();
    form1_->allowClose();
    form1_->close();
    emit finished();
}

void Shell::offerResume()
{
    if (!program_.testOpen()) return;
    const auto path = runJournalPath(program_.sets.testFolder);
    const auto journal = readRunJournal(path);
    if (!journal || actCount(*journal) == 0) return;
    const QString pupil = qtText(journal->header.pupilName);
    const QString text = pupil.isEmpty() ? QString::fromUtf8("Роботу з цим тестом перервано. Продовжити її?")
                                         : QString::fromUtf8("Роботу учня %1 перервано. Продовжити її?").arg(pupil);
    auto* box = new QMessageBox(QMessageBox::Question, QString::fromUtf8("Система обробки тестів"), text,
                                QMessageBox::Yes | QMessageBox::No, form1_.get());
    box->button(QMessageBox::Yes)->setText(QString::fromUtf8("Продовжити"));
    box->button(QMessageBox::No)->setText(QString::fromUtf8("Ні"));
    // Recording it as it stood is the teacher's choice: only while the
    // test's password asks nothing.
    if (program_.settings.password == program_.installation.defaultPassword) {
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
        if (!journal || actCount(*journal) == 0) continue;
        stopStartSequence();
        menu_->openTest(QString::fromStdString(menuCaptionFor(test)));
        return;
    }
}

