// The program's windows and what ties them together: the ten windows in
// their creation order, the start-up of the main window (folders, appearance,
// window mode, picture list, theme, first screen), the start sequence on its
// timer, the run engine with the Qt ports, the menu, the hot keys and the
// clean exit.
#pragma once
#include "formats/format_modules.h"
#include "platform/audio_player.h"
#include "platform/desktop_picture.h"
#include "platform/font_catalogue.h"
#include "platform/message_boxes.h"
#include "platform/picture_library.h"
#include "platform/qt_retry_timer.h"
#include "platform/qt_timers.h"
#include "platform/tcp_result_sender.h"
#include "presentation/main_screen_look.h"
#include "presentation/picture_worker.h"
#include "presentation/start_card.h"
#include "presentation/start_sequence.h"
#include "presentation/title_pictures.h"
#include "results/chart_figures.h"
#include "results/result_options.h"
#include "results/result_recorder.h"
#include "run/run_journal.h"
#include "session/program.h"
#include "run/result_review.h"
#include "session/sound_player.h"
#include "run/run_engine.h"
#include "admin/shell_actions.h"
#include "shell/start_card_fade.h"

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QTimer>

#include <array>
#include <filesystem>
#include <vector>
#include <future>
#include <memory>

class DesktopLock;
class ExitSignals;
class HotKeys;
class PasswordPrompt;
class MainStage;
class MenuController;
class ShellWindow;
class TForm1;
class TForm2;
class TForm3;
class TForm4;
class TForm5;
class TForm6;
class TForm8;
class TForm7;
class TForm9;

struct ShellOptions {
    // The screen to lay the window out for; empty: the primary screen.
    QSize screen;
    // Take a picture of the desktop at start-up (the exit question's
    // thumbnail, the proportional backdrop, the "Прозорий" background).
    bool grabDesktop = true;
    // Where the picture list shipped with the program lies; without one
    // found there the list is painted afresh.
    std::vector<std::filesystem::path> shippedPictures;
    // Where the built look is kept between starts; empty: the program
    // folder's own (see keptLookFolder).
    std::filesystem::path pictureCache;
    bool keepPictures = true;
    // Keep the pupil inside: full screen above everything, the keyboard
    // grabbed, screen saving and the server's key actions off. Off for the
    // window tests; the program turns it on.
    bool lockDown = false;
    // The program itself, started again as the lock's watcher.
    std::filesystem::path executable;
};

class Shell : public QObject, public ShellActions {
    Q_OBJECT
public:
    // program.programFolder is the installation; the program's state starts there.
    explicit Shell(Program& program, ShellOptions options = {});
    ~Shell() override;

    // Shows the backdrop and the main window and starts the start sequence.
    void show();

    TForm1& mainWindow() { return *form1_; }
    TForm6& dropDown() { return *dropDown_; }
    TForm4& backdrop() { return *form4_; }
    TForm9& help();
    TForm7& attachment() { return *form7_; }
    TForm8& monitoringWindow();
    MainStage& stage() { return *stage_; }
    RunEngine& engine() { return *engine_; }
    MessageBoxes& messages() { return messages_; }
    bool startSequenceRunning() const { return sequence_.running(); }
    int startState() const { return sequence_.state(); }
    const StartCardFade& startCardFade() const { return cardFade_; }

    // ShellActions
    void stopStartSequence() override;
    void cleanExit() override;
    void openHelp() override;
    void openAbout() override;
    void hideMonitoring() override;
    void openMonitoring() override;
    void openResultChart() override;
    void resendResult() override;
    void offerResume() override;
    void askPassword(std::function<void()> granted) override;
    void openAppearance() override;
    TForm3& appearanceDialog();
    const MainScreenLook& look() const { return look_; }
    ResultReview& review() override { return *review_; }
    void lockDesktop() override;
    bool desktopLocked() const override;
    // The lock steps in force, for tests and for the notice on stderr.
    const DesktopLock* lock() const { return lock_.get(); }
    // The question of an interrupted run, while it is on screen (for window tests).
    QMessageBox* resumeQuestion() const { return resumeQuestion_; }
    PasswordPrompt& passwordPrompt() { return *prompt_; }
    TForm2& settingsDialog();
    // "Установки": the settings dialog of the open test, behind the password.
    void openSettings();
    // The exit question's thumbnail of the desktop.
    const QImage& desktopPicture() const override { return desktop_.pictures().thumbnail; }

signals:
    // The program ends: the desktop has been restored.
    void finished();

private:
    void startUp(const ShellOptions& options);
    void chooseSet(const std::string& saved);
    void startTick();
    void buildStartPicturesAhead();
    void fadeInStartCard();
    void startCardIn();
    void releaseKeptPages();
    void showLookFromKeptCopy(bool titlesFree);
    void pollKeptCopy();
    void connectMainWindow();
    void pressOk();
    void takeUpInterruptedRun();
    void diagramClick(QPoint at);
    void showCharts(ChartScope scope);
    // The look of the settings in force, and the "Оформлення" command that
    // applies what the dialog saved.
    LookChoice lookChoice() const;
    // StartingUp: the sum of a kept look is checked while the window is made.
    enum class LookUse { StartingUp, Running };
    void applyLook(LookUse use);
    void firstScreen(bool startingUp);
    void applyAppearance();
    void engageLock();
    void startOpeningEffect();
    // A highlighted menu caption back to its normal look, once its window or prompt closes.
    void captionBack(MenuCaption caption);

    Program& program_;
    FontCatalogue fonts_;
    PictureList pictures_;
    ScreenLayout layout_;
    DesktopPicture desktop_;
    // The whole desktop is taken too (shown whole, not just as the thumbnail).
    bool wholeDesktop_ = false;
    MainScreenLook look_;
    MessageBoxes messages_;
    QtTimers timers_;
    AudioPlayer audio_;
    std::unique_ptr<SoundPlayer> sounds_;
    FormatModules formats_;

    std::unique_ptr<TForm1> form1_;
    // The dialogs, the charts and the help are made when first asked for:
    // building them all took a sixth of the time to the first frame.
    std::unique_ptr<TForm2> form2_;
    std::unique_ptr<TForm3> form3_;
    std::unique_ptr<TForm4> form4_;
    std::unique_ptr<TForm5> form5_;
    TForm6* dropDown_ = nullptr; // owned by the main window
    PasswordPrompt* prompt_ = nullptr; // owned by the main window
    std::unique_ptr<TForm7> form7_;
    std::unique_ptr<TForm8> monitoringWindow_;
    std::unique_ptr<TForm9> helpWindow_;

    std::unique_ptr<MainStage> stage_;
    std::unique_ptr<RunEngine> engine_;
    std::unique_ptr<ResultReview> review_;
    std::unique_ptr<MenuController> menu_;
    std::unique_ptr<HotKeys> keys_;

    // Recording and sending a finished run; what the journal missed is tried again.
    TcpResultSender sender_;
    QtRetryTimer retry_;
    ResultOptions resultOptions_;
    std::unique_ptr<ResultRecorder> results_;
    std::unique_ptr<EngineResultRecorder> recorder_;
    // The journal of the run on screen, beside its test.
    RunJournalFile journal_;
    QPointer<QMessageBox> resumeQuestion_;

    // The start sequence and its pictures.
    StartSequence sequence_;
    QTimer startTimer_;
    std::unique_ptr<TitlePictures> titles_;
    std::unique_ptr<CardPictures> cards_;
    SetTitle setTitle_;
    std::array<QImage, 2> cardFrames_;
    StartCardFade cardFade_;
    std::vector<QImage> titleFrames_;
    QImage title2_, title3_, title4_, title5_;
    // The sequence's pictures, built ahead on the worker in the order the
    // sequence shows them; each is taken at its state and let go.
    struct StartPictures {
        std::shared_future<PictureWorker::Pictures> title1, card1, card2, titleFrames, title4, title5, title2, title3;
    };
    StartPictures ahead_;
    bool ending_ = false;
    bool openingStarted_ = false;
    // The question colour last picked in the options: the clock's ink.
    QRgb clockColour_ = 0xFF000000;

    ShellOptions options_;
    std::unique_ptr<DesktopLock> lock_;
    ExitSignals* exitSignals_ = nullptr;
    // The writing of a look built afresh to its kept copy, and the copy read
    // back; waited for on exit. keptLook_ is the look it was written for.
    std::future<std::optional<MainScreenLook>> keeping_;
    int lookGeneration_ = 0, keptLook_ = -1;
    bool drawersOverOldLook_ = false;
    // The check of the kept look read at start-up, until the window shows.
    std::shared_future<bool> lookIntact_;
    // Last, so that it is gone before the pictures its jobs read.
    PictureWorker worker_;
};
