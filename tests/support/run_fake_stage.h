// The Stage of scenario tests: records what the engine asked of the screen,
// as state to look at (the tint of window 2, the last text rendered, the OK
// look) and as a log of calls. A transition takes a fixed number of
// presentation ticks, as the "Нема" effect does.
#pragma once
#include "session/null_stage.h"
#include "session/stage.h"
#include "support/fake_card_view.h"
#include "support/fake_completion_view.h"
#include "support/fake_entry_view.h"
#include "support/fake_matching_view.h"
#include "support/fake_restoration_view.h"
#include "support/fake_sequence_view.h"
#include <map>
#include <optional>
#include <string>
#include <vector>

class FakeStage : public QuestionWindowPort,
                  public ControlsPort,
                  public TaskAreaPort,
                  public DiagramPort,
                  public SoundPort,
                  public KeyboardLanguagePort,
                  public MessagePort {
public:
    FakeStage() = default;
    FakeStage(const FakeStage&) = delete;
    FakeStage& operator=(const FakeStage&) = delete;

    // What the engine draws through.
    Stage& ports() { return ports_; }

    void showMessage(const Text& message) override;

    void showQuestionArea() override {}
    void renderQuestion(const Text& markup) override;
    void startTransition(int source) override;
    bool transitionPending() const override { return pendingSteps > 0; }
    void transitionStep() override { --pendingSteps; }
    void showTitleCard(const Text& title) override { titleCard = title; }
    void showSetName() override { caption.clear(); }
    void showFormatCaption(const Text& text, bool attachment) override;
    bool prepareAttachment(int) override { return false; }
    void blinkAttachmentCaption() override {}
    void setOkLook(OkLook look) override { okLook = look; }
    void setSkipVisible(bool visible) override { skipVisible = visible; }
    void setSkipLook(SkipLook look) override { skipLook = look; }
    void setMenuEnabled(MenuCaption m, bool enabled) override { menu[m] = enabled; }
    void clearTaskArea() override;
    void hideFormatControls() override;
    void showAnswerWindows(const std::vector<Text>& texts) override;
    void tintWindow(int window, Tint tint) override;
    void untintWindow(int window) override;
    void drawFlower(int petals, int doneCount, bool allBlue) override;
    void markPetal(int petal, PetalColour colour) override { petals[petal] = colour; }
    void showProgress(int items, int errors, const Text& text) override;
    void showBest(const Text& text) override { best = text; }
    void showTaskNumber(int task) override { taskNumber = task; }
    void drawModeIcon(TWorkMode, int freeHintsUsed) override { iconHints = freeHintsUsed; }
    void spinIconFrame(int) override { ++spinFrames; }
    void stopIconSpin() override {}
    void stampResultName(const std::string& name, bool sorted) override
    {
        stamped = name;
        stampedSorted = sorted;
    }
    void stampCandidateName(const std::string& name) override { candidates.push_back(name); }
    void showFinalState() override {}
    void revealFrame(int, int) override { ++revealFrames; }
    void showFinalResult(int, int grade, bool shown) override;
    void showClock(int elapsed, int, bool) override { clockShown = elapsed; }
    void showPupilBanner(const Text& name) override { banner = name; }
    void playSound(std::string_view name) override;
    void playMusic(std::string_view name, bool play) override;
    void setLanguage(InputLanguage language) override { layout = std::string(layoutId(language)); }

    // Messages rendered into the question window (cp1251), and the last one.
    std::vector<Text> rendered;
    Text lastRendered() const { return rendered.empty() ? Text() : rendered.back(); }
    // Message boxes.
    std::vector<Text> messages;
    std::vector<std::string> sounds;
    // Music calls as "NAME play" or "NAME stop".
    std::vector<std::string> music;
    // Where the sounds go on besides being recorded (a real SoundPlayer).
    SoundPort* player = nullptr;
    bool played(std::string_view name) const;
    std::vector<std::string> log;

    int stepsPerTransition = 15;
    int pendingSteps = 0;
    int transitions = 0;
    int startsDuringTransition = 0; // a transition started while another was pending

    Text titleCard;
    Text caption;
    OkLook okLook = OkLook::Off;
    SkipLook skipLook = SkipLook::Inactive;
    bool skipVisible = false;
    std::map<MenuCaption, bool> menu;
    std::vector<Text> windows;
    std::map<int, Tint> tints; // windows without a tint are absent
    std::optional<Tint> tintOf(int window) const;
    // Every tint drawn, in order (the task area is cleared when the next task comes).
    std::vector<std::pair<int, Tint>> tintsDrawn;
    bool drew(int window, Tint tint) const;
    std::map<int, PetalColour> petals;
    int flowerPetals = 0;
    int progressItems = 0, progressErrors = 0;
    Text progress;
    Text best;
    int taskNumber = 0;
    int iconHints = 0;
    int spinFrames = 0, revealFrames = 0;
    bool finalShown = false;
    int finalGrade = -1;
    bool finalGradeShown = false;
    int clockShown = 0;
    Text banner;
    std::string stamped; // the result name on the diagram
    bool stampedSorted = false;
    std::vector<std::string> candidates;
    std::string layout;

    FakeMatchingView matching;
    FakeRestorationView restoration;
    FakeSequenceView sequence;
    FakeCompletionView completion;
    FakeEntryView entry;
    FakeCardView card;

private:
    TaskViews views_ = registeredViews();
    Stage ports_{*this, *this, *this, *this, *this, *this, *this, entry, card, views_};

    TaskViews registeredViews()
    {
        TaskViews views;
        views.add(TTaskFormat::Matching, matching);
        views.add(TTaskFormat::Restoration, restoration);
        views.add(TTaskFormat::Sequence, sequence);
        views.add(TTaskFormat::Completion, completion);
        views.add(TTaskFormat::DirectEntry, entry);
        return views;
    }
};
