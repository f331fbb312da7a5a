// The Stage of the real program: what the run engine asks of the screen,
// drawn into the windows of TForm1 from the kept pictures of the look.
#pragma once
#include "platform/keyboard_translator.h"
#include "platform/message_boxes.h"
#include "presentation/button_looks.h"
#include "presentation/clock_picture.h"
#include "presentation/exit_question.h"
#include "presentation/flower_diagram.h"
#include "presentation/question_transition.h"
#include "presentation/text_slots.h"
#include "session/program.h"
#include "session/null_stage.h"
#include "session/stage.h"
#include "views/format_panels.h"
#include "presentation/idle_picture.h"
#include "presentation/picture_worker.h"
#include "views/view_context.h"

#include <QColor>
#include <QImage>
#include <QRect>

#include <array>
#include <optional>
#include <string>
#include <vector>

class FontCatalogue;
class TForm1;
struct MainScreenLook;
struct PictureList;

class TForm7;
class MainStage : public QuestionWindowPort,
                  public ControlsPort,
                  public TaskAreaPort,
                  public DiagramPort,
                  public SoundPort,
                  public KeyboardLanguagePort,
                  public MessagePort,
                  public ViewHost {
public:
    MainStage(Program& program, TForm1& form, const FontCatalogue& fonts, const PictureList& pictures,
              MessageBoxes& messages);

    // The pictures of the theme in force; set again whenever it is applied.
    void setLook(const MainScreenLook& look);
    // The look in force now lies in its kept copy, the same pixels as before:
    // what the windows show of `before` they show from the copy, unseen.
    void lookMoved(const MainScreenLook& before);
    TextLook& textLook() { return text_; }
    const TextLook& currentTextLook() const override { return text_; }
    // The text slots the format views render into (the counterparts window: slot 16).
    TextSlots& textSlots() override { return slots_; }
    const MainScreenLook* look() const override { return look_; }
    const FontCatalogue& fonts() const { return fonts_; }

    // MessagePort
    void showMessage(const Text& message) override;

    // The ports the run engine and the recorder draw through.
    Stage& ports() { return ports_; }
    // Where the format views send the pupil's acts.
    void setActSink(std::function<void(const PupilAct&)> act) { viewContext_.act = std::move(act); }
    ViewContext& viewContext() { return viewContext_; }
    MatchingPanel& matchingPanel() { return views_.matching(); }
    RestorationPanel& restorationPanel() { return views_.restoration(); }
    SequenceLabels& sequenceLabels() { return views_.sequence(); }
    CompletionBoxes& completionBoxes() { return views_.completion(); }
    EntryLines& entryLines() { return views_.entry(); }
    CardPanel& cardPanel() { return views_.card(); }

    void showQuestionArea() override;
    void renderQuestion(const Text& markup) override;
    void renderPrompt(const Text& markup) override;
    void startTransition(int source) override;
    bool transitionPending() const override { return transition_.pending(); }
    void transitionStep() override;
    void showTitleCard(const Text& title) override;
    void showSetName() override;
    void showFormatCaption(const Text& caption, bool attachment) override;
    bool prepareAttachment(int taskNumber) override;
    void blinkAttachmentCaption() override;
    // The attachment window, created with the program's other windows.
    void setAttachmentWindow(TForm7* window) { attachment_ = window; }
    // The format caption was clicked: a prepared attachment opens.
    void formatCaptionClicked();
    void setOkLook(OkLook look) override;
    void setSkipVisible(bool visible) override;
    void setSkipLook(SkipLook look) override;
    void setMenuEnabled(MenuCaption caption, bool enabled) override;
    void clearTaskArea() override;
    void hideFormatControls() override;
    void showAnswerWindows(const std::vector<Text>& texts) override;
    void tintWindow(int window, Tint tint) override;
    void untintWindow(int window) override;
    void drawFlower(int petals, int doneCount, bool allBlue) override;
    void markPetal(int petal, PetalColour colour) override;
    void showProgress(int items, int errors, const Text& text) override;
    void showBest(const Text& text) override;
    void showTaskNumber(int task) override;
    void drawModeIcon(TWorkMode mode, int freeHintsUsed) override;
    void spinIconFrame(int tick) override;
    void stopIconSpin() override;
    void stampResultName(const std::string& name, bool sorted) override;
    void stampCandidateName(const std::string& name) override;
    void showFinalState() override { composeLater(); }
    void revealFrame(int frame, int grade) override;
    void showFinalResult(int gradingSystem, int grade, bool gradeShown) override;
    void showClock(int elapsedSeconds, int limitSeconds, bool countdown) override;
    void showPupilBanner(const Text& name) override;
    void playSound(std::string_view name) override;
    void playMusic(std::string_view name, bool play) override;
    // Where the sounds go (the program's one player); none: silence.
    void setSound(SoundPort* sound) { sound_ = sound; }
    void setLanguage(InputLanguage language) override;

    // What the shell asks besides the run.
    // The idle picture for a test folder (empty: no test), from its own
    // announcement picture or its set's.
    void prepareIdlePicture(const std::filesystem::path& testFolder);
    void resetIdlePicture() { idle_.reset(); }
    // The answer window under a point of the task area (all of them, where
    // two windows overlap by a pixel or two).
    std::vector<int> windowsAt(QPoint at) const;
    int answerWindowCount() const override { return static_cast<int>(windows_.size()) - 1; }
    // The one answer window of a completion task (the tall one for a long
    // passage): the passage drawn with room reserved at its blanks. Returns
    // where the blanks start, in pixels of that window.
    FillInPlaces showPassageWindow(const Text& passage, const markup::FillInLengths& lengths, bool tall) override;
    QRect answerWindow(int k) const override { return windows_[static_cast<std::size_t>(k)]; }
    int answersCell() const override { return answersCell_; }
    InputLanguage language() const override { return language_; }
    // Turns keys into the characters of the language in force.
    const KeyboardTranslator& keyboardTranslator() const override { return keyboard_; }
    // The diagram and the clock take the look when first used: nothing of
    // them shows before a test is opened, so start-up need not wait for them.
    // Both wait for the drawing still under way on the diagram's thread.
    FlowerDiagram& flower();
    ClockPicture& clock();
    // Gives the diagram and the clock their look on the diagram's thread,
    // once the start sequence no longer needs the processor.
    void prepareLooksAhead();
    // Waits for the drawing under way on the stage's threads and shows its
    // pictures: before the look they read is replaced.
    void finishDrawing();
    // The title window's picture, once a title card still being drawn is in.
    void setTitlePicture(const QImage& picture);
    // The composed diagram is brought up to date at most once per event.
    void composeNow();
    void showDiagram();
    void showClockPicture();
    void hidePressHint();
    void groundCaptions();

    // The exit question in the title window, the caption of the zone under
    // the pointer, and the title card back.
    void showExitQuestion(const QImage& mainWindow, const QImage& desktop);
    void showExitZone(ExitZone zone);
    void withdrawExitQuestion();
    // Draws the question and the answer windows again in the text look in
    // force (after F5 to F10).
    void redrawQuestion();
    void redrawAnswers();
    // F9 and F10: a plain background instead of the theme's, and back.
    void togglePlainQuestionBackground();
    void togglePlainAnswersBackground();
    // The answers background in force: the theme's, or the plain one of F10.
    std::optional<QImage> answersBackground() const override;

    // ViewHost: what the format views ask of the run.
    std::filesystem::path openTestFolder() const override;
    std::filesystem::path loadedTestFolder() const override;
    std::filesystem::path setFolder() const override;
    bool reviewing() const override;
    bool keyboardAccess() const override;
    bool registersByList() const override;

    // The hot keys' redraw: the framed picture at once, nothing pending.
    void showQuestionAtOnce(int source);

private:
    QImage& questionWindowPicture();
    void composeLater();
    FinalResult finalResult(int grade, bool gradeShown) const;
    void drawAnswerTexts();
    QImage taskAreaPiece() const;
    void applySlotBackgrounds();

    Program& program_;
    TForm1& form_;
    const FontCatalogue& fonts_;
    const PictureList& pictures_;
    MessageBoxes& messages_;
    const MainScreenLook* look_ = nullptr;
    TForm7* attachment_ = nullptr;
    TextSlots slots_;
    TextLook text_;
    bool plainQuestion_ = false;
    bool plainAnswers_ = false;
    IdlePicture idle_;
    QuestionTransition transition_;
    SoundPort* sound_ = nullptr;
    // The dissolve order draws from its own generator, so that transitions
    // never shift the run's random numbers.
    Random transitionRandom_;
    ButtonLooks buttons_;
    FlowerDiagram flower_;
    ClockPicture clock_;
    bool composePending_ = false;
    bool flowerLookSet_ = false, clockLookSet_ = false;
    ExitQuestionPictures exitQuestion_;
    QImage titleBeforeQuestion_;

    Text question_;                  // the last text rendered into the question window
    bool promptShown_ = false;       // ... and it is the registration prompt
    std::vector<Text> answerTexts_;
    std::vector<QRect> windows_;     // [1..n] in task-area pixels
    int answersCell_ = 0;
    std::array<QImage, kMaxWindows + 1> saved_{}; // pixels under a selected tint
    InputLanguage language_ = InputLanguage::Ukrainian;
    KeyboardTranslator keyboard_;

    ViewContext viewContext_;
    FormatPanels views_{viewContext_};
    Stage ports_;

    // Drawing that takes longer than a frame (a 60-petal flower, a title
    // card at triple size) runs on threads of their own, so that opening a
    // test never holds the window up. Diagram jobs run in order; while one
    // is pending the next change goes after it, and whatever reads the
    // diagram waits for them. Last of the members: they end first.
    FlowerDiagram& flowerWithLook();
    ClockPicture& clockWithLook();
    bool diagramBusy() const;
    void onFlower(std::function<void(FlowerDiagram&)> change, bool heavy = false);
    void settleDiagram();
    void settleTitle();
    using Drawing = std::shared_future<PictureWorker::Pictures>;
    Drawing onDiagramThread(std::function<void()> job);
    void onWindowThread(std::function<void()> job);
    static void settle(Drawing& drawing);
    PictureWorker diagramWorker_;
    Drawing diagramDone_, clockDone_;
    PictureWorker titleWorker_;
    Drawing titleDone_;
    int titleRequest_ = 0; // a title card shows only while it is the latest asked for
};
