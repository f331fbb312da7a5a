/*
 * Plays a whole run without a screen: a script of answers takes the pupil's place, a manual clock
 * stands in for real time, and the real engine, formats and recorder do the work. A Simulation is
 * either opened and run from the start or resumed from the journal of an interrupted run; both
 * ways end in finish(), which calls step() until the run is over. Each step answers the task on
 * show, presses OK or lets a second pass. All input goes through act(), so the journal holds every
 * act and --crash-after can stop the run between two of them. The outcome is printed only for a
 * run that was not interrupted.
 */
#include "kit/simulate.h"
#include "content/appearance_settings.h"
#include "content/class_registration.h"
#include "content/installation_settings.h"
#include "content/test_sets.h"
#include "core/cp1251.h"
#include "kit/printed_messages.h"
#include "core/files.h"
#include "formats/format_modules.h"
#include "formats/null_views.h"
#include "results/result_options.h"
#include "results/result_recorder.h"
#include "results/result_sender.h"
#include "session/manual_clock.h"
#include "run/registration_card.h"
#include "run/run_engine.h"
#include "run/run_journal.h"
#include "run/run_replay.h"
#include "session/null_stage.h"

#include <charconv>
#include <memory>
#include <optional>
#include <set>

namespace kit {
namespace {

// The screen of a headless run: it remembers the last text of the question
// window (the end message) and prints message boxes.
class HeadlessQuestion : public NullQuestionWindow {
public:
    void renderQuestion(const Text& markup) override { question = markup; }
    Text question;
};

struct Options {
    std::string programFolder, set, test, answers;
    std::uint64_t seed = 0;
    // Tells a given seed of 0 from no seed at all, in which case the clock seeds the random
    // numbers.
    bool seeded = false;
    std::string pupil;
    int secondsPerTask = 10;
    int crashAfter = -1; // the run dies after this many acts; -1 never
    // When the results are saved; the real time when not given.
    std::optional<LocalTime> savedAt;
};

// YYYYMMDDHHMMSS
std::optional<LocalTime> parseSavedAt(const std::string& s)
{
    // Only fourteen digits pass, so the std::stoi calls below cannot throw.
    if (s.size() != 14 || s.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    const auto part = [&](std::size_t at, std::size_t n) { return std::stoi(s.substr(at, n)); };
    // Each part is cut out by place and length: part(8, 2) is the ninth and tenth character, so
    // "08" there gives hour 8.
    LocalTime t{part(0, 4), part(4, 2), part(6, 2), part(8, 2), part(10, 2), part(12, 2)};
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 || t.minute > 59 || t.second > 59)
        return std::nullopt;
    return t;
}

// True only when the whole string is an unsigned number that fits 64 bits: "", "-1" and "12x" are
// refused. The first call fills v and checks for errors, the second checks that nothing is left
// over.
bool toNumber(const std::string& s, std::uint64_t* v)
{
    return !s.empty() && std::from_chars(s.data(), s.data() + s.size(), *v).ec == std::errc{} &&
           std::from_chars(s.data(), s.data() + s.size(), *v).ptr == s.data() + s.size();
}

bool parseOptions(const Args& args, Options* o, std::FILE* err)
{
    // Options may stand anywhere among the four positional arguments. An unknown option is taken
    // for a positional one, so next to the four real ones it spoils the count below.
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--seed" || a == "--pupil" || a == "--seconds-per-task" || a == "--crash-after" ||
            a == "--saved-at") {
            if (i + 1 >= args.size()) {
                std::fprintf(err, "%s needs a value\n", a.c_str());
                return false;
            }
            const std::string& v = args[++i];
            std::uint64_t n = 0;
            if (a == "--pupil") {
                o->pupil = v;
            } else if (a == "--saved-at") {
                o->savedAt = parseSavedAt(v);
                if (!o->savedAt) {
                    std::fprintf(err, "--saved-at: %s is not YYYYMMDDHHMMSS\n", v.c_str());
                    return false;
                }
            } else if (!toNumber(v, &n) || (a == "--seconds-per-task" && n > 5400)) {
                std::fprintf(err, "%s: %s is not a whole number in range\n", a.c_str(), v.c_str());
                return false;
            } else if (a == "--seed") {
                o->seed = n;
                o->seeded = true;
            } else if (a == "--crash-after") {
                // The limit also keeps the cast to int below from overflowing.
                if (n > 1000000) {
                    std::fprintf(err, "--crash-after: %s is not a whole number in range\n", v.c_str());
                    return false;
                }
                o->crashAfter = static_cast<int>(n);
            } else {
                o->secondsPerTask = static_cast<int>(n);
            }
        } else {
            positional.push_back(a);
        }
    }
    if (positional.size() != 4) return false;
    o->programFolder = positional[0];
    o->set = positional[1];
    o->test = positional[2];
    o->answers = positional[3];
    return true;
}

// The carriage return is stripped from the end only, which is where files with CRLF line ends
// leave one once the text is split at the line feed.
std::string trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return std::string(s);
}

// Zero is refused as well as text that is no number. So 0 stays free to mean "no attempt" in
// AnswerScript::find and "no task" in the simulation's plan.
bool parsePositive(const std::string& s, int* v)
{
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), *v);
    return !s.empty() && ec == std::errc{} && p == s.data() + s.size() && *v >= 1;
}

// The scripted pupil and the run it drives.
class Simulation {
public:
    Simulation(const Options& o, const AnswerScript& script, std::FILE* err)
        : options_(o), script_(script), err_(err), program_(std::make_unique<Program>()), messages_(err),
          stage_{question_,       nulls_.controls, nulls_.area, nulls_.diagram,   nulls_.sound,
                 nulls_.keyboard, messages_,       nulls_.selector, nulls_.card, views_.views()}
    {
        Program& p = *program_;
        p.programFolder = o.programFolder;
        p.installation = InstallationSettings::load(p.programFolder);
        if (const auto notice = appearanceFileNotice(p.programFolder)) messages_.showMessage(*notice);
        p.registration = loadClassRegistration(p.programFolder, &messages_);
        p.sets.setName = o.set;
        if (o.seeded) p.random.seed(o.seed);
        else p.random.seedFromClock();
        p.reseedEachRun = false;
        engine_ = std::make_unique<RunEngine>(p, stage_, clock_, formats_);
        // The engine takes the clock when it is made and the clock needs the engine to drive, so
        // the second link can only be made afterwards.
        clock_.attach(*engine_);
        // The files are written as the program writes them; nothing is sent.
        resultOptions_ = readResultOptions(p.programFolder);
        // Set after the options are read, so that the installation's own choice has no effect on a
        // simulated run.
        resultOptions_.sendToServer = false;
        // Recorder and journal are both in place before open(), run() or resume() can give the
        // engine its first act.
        engine_->setRecorder(&engineRecorder_);
        engine_->setJournal(&journal_);
    }

    int open()
    {
        // The verb takes a count below 1 as a test that cannot be run.
        const int n = engine_->openTest(menuCaptionFor(options_.test)).tasks;
        settle();
        return n;
    }

    bool run()
    {
        Program& p = *program_;
        // The card needs two presses of OK, one to get to it and one to leave it once it is filled
        // in. Without it a single press starts the run.
        const bool card = p.settings.personification;
        // Without the card the name given is the run's, as the card would have typed it.
        if (!card && !options_.pupil.empty()) {
            const auto typed = typedPupil();
            if (!typed) return false;
            p.run.pupilName = *typed;
        }
        act({ActKind::Ok, 0, 0, {}});
        settle();
        if (card) {
            if (!fillInTheCard()) return false;
            act({ActKind::Ok, 0, 0, {}});
            settle();
        }
        return finish();
    }

    // The run kept in the test folder's journal, rebuilt and carried on by
    // the same scripted pupil.
    bool resume()
    {
        Program& p = *program_;
        const auto path = runJournalPath(baseFolder(p.programFolder) / options_.set / options_.test);
        const auto journal = readRunJournal(path);
        if (!journal) {
            std::fprintf(err_, "no interrupted run of this test\n");
            return false;
        }
        // Each act of the rebuilt run is also handed to observe(), so that hints, skips and
        // half-given answers are known when the pupil carries on.
        const ReplayResult replayed = resumeRun(*engine_, journal_, path, p, clock_, &clock_, *journal,
                                                [this](const PupilAct& a) { observe(a); });
        if (!replayed.ok) {
            std::fprintf(err_, "%s\n", replayed.reason.c_str());
            return false;
        }
        std::fprintf(err_, "resumed after %d acts\n", replayed.acts);
        settle();
        return finish();
    }

    bool crashed() const { return crashed_; }

    bool finish()
    {
        Program& p = *program_;
        // The time limit in minutes plus ten more, in milliseconds: a limit of 40 gives (2400 +
        // 600) * 1000 = 3000000. Both a run that never ends and one that never settles down are
        // stopped by this.
        const std::int64_t deadline = (p.settings.timeLimit * 60LL + 600) * 1000;
        while (!ended() && !crashed_) {
            if (clock_.now() > deadline) {
                std::fprintf(err_, "the run does not end\n");
                return false;
            }
            step();
        }
        // An interruption was asked for, so it counts as success; printOutcome() then reports it
        // in place of the results.
        if (crashed_) return true;
        // The click on the mode icon after the end is what has the result files written. The
        // animation that follows is run out in steps of 10 ms.
        act({ActKind::ModeIcon, 0, 0, {}});
        while (clock_.isActive(TimerId::ResultAnimation)) clock_.advance(10);
        return true;
    }

    void print(std::FILE* out) const
    {
        const Program& p = *program_;
        const TRunState& r = p.run;
        // The question window was last given the end message, so its text serves as the result
        // line.
        std::fprintf(out, "result: %s\n", trim(cp1251::toUtf8(question_.question)).c_str());
        std::fprintf(out, "mode: %s\n", cp1251::toUtf8(workModeCaption(p.settings.mode)).c_str());
        std::fprintf(out, "tasks: %d\n", p.taskCount());
        std::fprintf(out, "completed: %d\n", r.completedCount);
        std::fprintf(out, "items: %d\n", r.itemsCounted);
        std::fprintf(out, "errors: %d\n", r.errorTotal);
        std::fprintf(out, "score: %d\n", p.score.score);
        std::fprintf(out, "grade: %d\n", p.score.grade);
        std::fprintf(out, "shown: %d\n", p.score.gradeShown ? 1 : 0);
        std::fprintf(out, "attempts: %d\n", r.attempts);
        std::fprintf(out, "best: %d\n", r.bestCorrect);
        const RecordOutcome& recorded = engineRecorder_.lastOutcome();
        // The name is printed only when the recorder reports that the file was really written.
        if (recorded.resultFileWritten) std::fprintf(out, "file: %s.rez\n", recorded.resultName.c_str());
    }

private:
    // A run that never settles is caught by the run's own deadline.
    void settle() { clock_.settle(); }

    // Every act goes through the engine's one input surface, so that the
    // journal keeps it; --crash-after stops the world right after one.
    void act(const PupilAct& a)
    {
        // After the interruption nothing more reaches the engine. Callers that give several acts
        // still test crashed_ themselves, because their loops wait for changes that no longer
        // come.
        if (crashed_) return;
        engine_->act(a);
        // The count is tested after the act, so --crash-after 0 still lets the first act through.
        // The default of -1 turns the test off.
        if (options_.crashAfter >= 0 && journal_.actsWritten() >= options_.crashAfter) {
            journal_.abandon();
            crashed_ = true;
        }
    }

    const ScriptedAnswer* scriptedAnswer(int task) const
    {
        const TRunState& run = program_->run;
        // Only in credit does a line "N@K" count, when the run's attempts equal K. The other modes
        // ask for attempt 0, which the parser never stores, and so get the plain "N" line.
        return script_.find(task, program_->settings.mode == TWorkMode::Credit ? run.attempts : 0);
    }

    // The plan of acts in hand is this task's, as it stands now.
    bool planFor(int task) const { return planTask_ == task && planPosition_ == program_->run.position; }

    // An act of the rebuilt run: what the scripted pupil had done so far.
    void observe(const PupilAct& a)
    {
        const Program& p = *program_;
        // Before the first task and after the last there is no task number to look up, and such
        // acts tell nothing about an answer.
        const bool current = p.run.position >= 1 && p.run.position <= p.taskCount();
        if (!current) return;
        const int task = number();
        if (a.kind == ActKind::ModeIcon) hinted_.insert(task);
        // Holds the task only while a skip is the latest act; any other act on a task clears it.
        skipTask_ = a.kind == ActKind::Skip ? task : 0;
        if (isTaskAreaAct(a.kind)) {
            if (!planFor(task)) startPlan(task);
            // Counts the act as one given from the plan. If the journal ends after three acts on a
            // task, confirm() goes on with plan_[3].
            ++planNext_;
        } else if (a.kind == ActKind::Ok || a.kind == ActKind::Skip) {
            // OK or a skip closes the answer, so its plan is no longer in hand. Task numbers start
            // at 1, and 0 matches none.
            planTask_ = 0;
        }
    }

    void waitSecond()
    {
        clock_.advance(1000);
        settle();
    }

    // A run is over in one of three ways: it reached its end and the end animation is running, it
    // was aborted, or the test is no longer open.
    bool ended() const
    {
        const TRunState& r = program_->run;
        return (!r.inProgress() && r.endReached() && clock_.isActive(TimerId::EndAnimation)) || r.end == RunEnd::Aborted ||
               !program_->testOpen();
    }

    // A task can be answered only while its position is valid, its area is not locked and the run
    // is not waiting for OK.
    bool presented() const
    {
        const Program& p = *program_;
        return p.run.position >= 1 && p.run.position <= p.taskCount() && !p.run.taskAreaLocked && !p.run.wait;
    }

    // Valid only while the position lies in 1..taskCount; callers make sure of that through
    // presented() or a range check of their own.
    int number() const { return program_->order[static_cast<std::size_t>(program_->run.position)]; }

    void step()
    {
        Program& p = *program_;
        if (presented()) return answerCurrentTask();
        // The time ran out on an answer begun: it waits for the pupil's OK.
        const bool waitsAtTimeOut = !p.run.inProgress() && p.run.answerReady && p.run.okLit();
        // OK is pressed in three cases: the run waits for it, an answer was begun when the time
        // ran out, or the run stands before its first task with the button enabled.
        if (p.run.wait || waitsAtTimeOut || (p.run.position == 0 && p.run.okEnabled)) {
            act({ActKind::Ok, 0, 0, {}});
            settle();
            return;
        }
        // Nothing can be pressed, so time has to pass. This also moves the clock towards the
        // deadline in finish().
        waitSecond();
    }

    // The pupil's name typed key by key into the card's name field; nothing
    // when the card refuses a key or the name cannot start the run.
    std::optional<Text> typedPupil()
    {
        bool lossless = true;
        const Text wanted = cp1251::fromUtf8(options_.pupil, &lossless);
        const TypedName typed = typeName(wanted);
        // A character without a cp1251 byte is reported before any refusal by the card, since the
        // card's verdict would be about its substitute.
        if (!lossless) {
            std::fprintf(err_, "the card refuses the name \"%s\": not a Cyrillic or Latin text\n", options_.pupil.c_str());
            return std::nullopt;
        }
        if (typed.refusal != NameRefusal::None) {
            // refusedAt counts from 0 and the message from 1.
            std::fprintf(err_, "the card refuses the name \"%s\" at character %zu: %s\n", options_.pupil.c_str(),
                         typed.refusedAt + 1, std::string(refusalText(typed.refusal)).c_str());
            return std::nullopt;
        }
        if (!cardNameComplete(typed.text)) {
            std::fprintf(err_, "the card refuses the name \"%s\": fewer than %zu characters\n", options_.pupil.c_str(),
                         kCardNameMinimum);
            return std::nullopt;
        }
        return typed.text;
    }

    // The registration card: the name typed into its field as the pupil types
    // it, or, with class lists, the line of the chosen class that is the name.
    bool fillInTheCard()
    {
        Program& p = *program_;
        // Without a card on the screen there is nothing to fill in, and the run goes on.
        if (!p.run.cardShown) return true;
        if (options_.pupil.empty()) {
            std::fprintf(err_, "%s asks for the registration card: give the pupil's name with --pupil NAME\n",
                         options_.test.c_str());
            return false;
        }
        if (p.registration.byList) return chooseFromTheList();
        const auto typed = typedPupil();
        if (!typed) return false;
        Text field;
        // Each key is one act that carries the whole field so far: "Ann" is given as "A", "An" and
        // "Ann".
        for (char c : *typed) {
            field.push_back(c);
            act({ActKind::CardName, 0, 0, field});
        }
        settle();
        // The enabled OK button is the card's own sign that it accepts the name.
        return p.run.okEnabled;
    }

    bool chooseFromTheList()
    {
        Program& p = *program_;
        const Text wanted = cpText(options_.pupil);
        for (const Text& line : p.registration.names) {
            // The name may be given as the whole line of the list or as the pupil's name within
            // it. The first line that fits decides; if the card refuses it, no later one is tried.
            if (line != wanted && pupilNameFromLine(line) != wanted) continue;
            act({ActKind::CardPupil, 0, 0, line});
            settle();
            if (p.run.okEnabled) return true;
            std::fprintf(err_, "the card refuses the line \"%s\": fewer than %zu characters\n", options_.pupil.c_str(),
                         kCardNameMinimum);
            return false;
        }
        std::fprintf(err_, "\"%s\" is not in the class list of %s\n", options_.pupil.c_str(),
                     cp1251::toUtf8(cardClassText(p.registration.classNumber, p.registration.classLetter).value_or(""))
                         .c_str());
        return false;
    }

    void warnOnce(int task, const std::string& what)
    {
        // insert() reports true only the first time, so a task gets one message in the whole run,
        // even when two different things go wrong with it.
        if (warned_.insert(task).second) std::fprintf(err_, "task %d: %s\n", task, what.c_str());
    }

    // Waits the pupil's thinking time; false when the task left the screen meanwhile.
    bool think()
    {
        const int before = program_->run.position;
        const int task = number();
        clock_.advance(1000LL * options_.secondsPerTask);
        settle();
        // The time may have run out or the run moved on while the clock advanced. Both the
        // position and the task at it must be unchanged before an answer is given.
        return presented() && program_->run.position == before && number() == task;
    }

    void answerCurrentTask()
    {
        Program& p = *program_;
        const int task = number();
        const ScriptedAnswer* a = scriptedAnswer(task);
        // A task without a script line, or one already given up, is left alone while the clock
        // runs on. Nothing takes a task out of given_, so it stays given up on later attempts.
        if (!a || given_.count(task) != 0) return waitSecond();
        // A rebuilt run may stand in the middle of an answer: it goes on at once.
        const bool midAnswer = planFor(task) || skipTask_ == task;
        // The thinking time of an answer already begun was spent before the interruption and is
        // not spent again.
        if (!midAnswer && !think()) return;
        if (a->kind == ScriptedAnswer::Kind::Skip) {
            // A restoration task is skipped a gap at a time: the button is
            // pressed until the task has gone.
            for (int press = 0; press <= kMaxTasks * kSlots * 8; ++press) {
                const int items = p.run.itemsCounted;
                act({ActKind::Skip, 0, 0, {}});
                settle();
                if (crashed_ || !presented() || number() != task) return;
                // A press that counts no further item had no effect. Going from 4 items to 5 means
                // a gap was skipped and the next press may follow; staying at 5 ends the loop.
                if (p.run.itemsCounted == items) break;
            }
            // An answer already stands ready, so the task is closed with OK and not by skipping.
            if (p.run.answerReady) {
                act({ActKind::Ok, 0, 0, {}});
                settle();
                return;
            }
            warnOnce(task, "the skip button is not available; the task stays unanswered");
            given_.insert(task);
            return;
        }
        if (a->kind == ScriptedAnswer::Kind::Hint && hinted_.count(task) == 0) {
            act({ActKind::ModeIcon, 0, 0, {}});
            // Noted whether or not the hint is granted, so the mode icon is clicked once for a
            // task and not again when it comes back.
            hinted_.insert(task);
            if (crashed_) return;
            // A granted hint makes the run wait. OK ends the wait, and a later step answers the
            // task, which is by then in hinted_.
            if (p.run.wait) {
                act({ActKind::Ok, 0, 0, {}});
                settle();
                return;
            }
            warnOnce(task, "no free hint is available; answered without one");
        }
        confirm(task, a->answer);
    }

    // The acts of one answer are planned once, from the task as it was
    // presented, and given one by one; a rebuilt run takes up the plan
    // where the journal ends.
    void startPlan(int task)
    {
        Program& p = *program_;
        planTask_ = task;
        // The position is kept with the task number, so a plan made for the same task at another
        // position is not taken up again.
        planPosition_ = p.run.position;
        planNext_ = 0;
        plan_.clear();
        const ScriptedAnswer* a = scriptedAnswer(task);
        if (!a) return;
        FormatContext c = engine_->context();
        // The task's format turns the scripted answer into clicks and keys. It gives no acts when
        // it cannot take the answer.
        plan_ = engine_->currentFormat().actsForAnswer(c, cpText(a->answer));
    }

    void confirm(int task, const std::string& answer)
    {
        Program& p = *program_;
        if (!planFor(task)) startPlan(task);
        // An empty answer may rightly need no acts and goes on to the test of answerReady. An
        // answer with text but no acts is one the task cannot take.
        if (plan_.empty() && !answer.empty()) {
            warnOnce(task, "this task cannot take the answer " + answer + "; the task stays unanswered");
            given_.insert(task);
            planTask_ = 0;
            return;
        }
        // A fresh plan starts at 0, a resumed one behind the acts already in the journal. The task
        // is looked at again after every act, because an act may end it.
        while (planNext_ < plan_.size()) {
            act(plan_[planNext_++]);
            settle();
            if (crashed_) return;
            // A restoration task moves on by itself after its last gap in credit.
            if (!presented() || number() != task) {
                planTask_ = 0;
                return;
            }
        }
        // Only the mark is cleared; plan_ keeps its acts, which the loop below needs to take the
        // clicks back.
        planTask_ = 0;
        if (!p.run.answerReady) {
            // An answer the task cannot take (too few windows for N): undo the
            // clicks and leave the task unanswered.
            for (const PupilAct& a : plan_)
                if (a.kind == ActKind::WindowClick) act(a);
            warnOnce(task, "the answer cannot be confirmed; the task stays unanswered");
            given_.insert(task);
            return;
        }
        act({ActKind::Ok, 0, 0, {}});
        settle();
    }

    // Options and script are held by reference, so both must outlive the simulation. The verbs
    // declare them before it.
    const Options& options_;
    const AnswerScript& script_;
    std::FILE* err_;
    std::unique_ptr<Program> program_;
    HeadlessQuestion question_;
    PrintedMessages messages_;
    NullPorts nulls_;
    NullTaskViews views_;
    // Built from the ports declared above it. Members are initialised in the order of declaration,
    // so it has to stay below them.
    Stage stage_;
    ManualClock clock_;
    FormatModules formats_;
    std::unique_ptr<RunEngine> engine_;
    NoResultSender noSending_;
    ResultRecorder resultRecorder_{noSending_};
    ResultOptions resultOptions_;
    // The time is asked for through a function, so that without --saved-at it is the moment of
    // saving and not the moment the simulation was set up.
    EngineResultRecorder engineRecorder_{resultRecorder_, stage_, messages_, resultOptions_, [this] {
                                             return options_.savedAt ? *options_.savedAt : currentLocalTime();
                                         }};
    RunJournalFile journal_;
    bool crashed_ = false;
    std::vector<PupilAct> plan_;
    std::size_t planNext_ = 0;
    // Together these tell whether plan_ still belongs to the task on show; see planFor().
    int planTask_ = 0, planPosition_ = 0;
    int skipTask_ = 0; // a rebuilt run stands between two skips of this task
    std::set<int> hinted_;
    std::set<int> given_; // tasks the script cannot answer
    std::set<int> warned_;
};

} // namespace

// A line for one attempt goes before the line for the task. With "3: 1" and "3@2: 4" the second
// attempt gets "4" and every other one "1". The pointer leads into the script's own maps and is
// null when neither has the task.
const ScriptedAnswer* AnswerScript::find(int number, int attempt) const
{
    if (const auto it = byAttempt.find({number, attempt}); it != byAttempt.end()) return &it->second;
    if (const auto it = byTask.find(number); it != byTask.end()) return &it->second;
    return nullptr;
}

// Stops at the first line it cannot read and names it by number; the lines before it are already
// in the script by then.
bool parseAnswerScript(const std::string& utf8, AnswerScript* script, std::string* error)
{
    int lineNo = 0;
    std::size_t pos = 0;
    // The test includes the end of the text, so a last line without a line feed is read too. After
    // a final line feed one empty line is seen and passed over.
    while (pos <= utf8.size()) {
        const std::size_t end = std::min(utf8.find('\n', pos), utf8.size());
        const std::string line = trim(std::string_view(utf8).substr(pos, end - pos));
        pos = end + 1;
        ++lineNo;
        if (line.empty() || line.front() == '#') continue;
        // Only the first colon divides the line, so an answer may contain colons.
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) {
            *error = "line " + std::to_string(lineNo) + ": expected \"N: ANSWER\"";
            return false;
        }
        const std::string key = trim(std::string_view(line).substr(0, colon));
        const std::string value = trim(std::string_view(line).substr(colon + 1));
        const std::size_t at = key.find('@');
        int task = 0, attempt = 0;
        // Without an "@" substr takes the whole key. With one, both sides must be numbers from 1
        // up, so "3@" and "@2" are refused.
        if (!parsePositive(key.substr(0, at), &task) ||
            (at != std::string::npos && !parsePositive(key.substr(at + 1), &attempt))) {
            *error = "line " + std::to_string(lineNo) + ": \"" + key + "\" is not a task number (N or N@K)";
            return false;
        }
        ScriptedAnswer a;
        if (value == "skip") {
            a.kind = ScriptedAnswer::Kind::Skip;
        } else if (value.rfind("hint ", 0) == 0 || value == "hint") {
            a.kind = ScriptedAnswer::Kind::Hint;
            // Drops the four letters of "hint": "hint 2" leaves "2", and "hint" alone leaves an
            // empty answer. A word such as "hints" does not come here and is taken as an answer.
            a.answer = trim(std::string_view(value).substr(4));
        } else {
            a.answer = value;
        }
        // A later line for the same task or attempt replaces the earlier one.
        if (at == std::string::npos) script->byTask[task] = a;
        else script->byAttempt[{task, attempt}] = a;
    }
    return true;
}

namespace {

bool readScript(const Options& options, AnswerScript* script, std::FILE* err)
{
    const auto text = files::read(options.answers);
    if (!text) {
        std::fprintf(err, "%s: cannot be read\n", options.answers.c_str());
        return false;
    }
    std::string error;
    if (!parseAnswerScript(*text, script, &error)) {
        std::fprintf(err, "%s: %s\n", options.answers.c_str(), error.c_str());
        return false;
    }
    return true;
}

void printOutcome(const Simulation& simulation, std::FILE* out)
{
    // An interrupted run has no final counts or result file to show.
    if (simulation.crashed()) std::fprintf(out, "interrupted: the run's journal is kept\n");
    else simulation.print(out);
}

} // namespace

int simulateVerb(const Args& args, std::FILE* out, std::FILE* err)
{
    Options options;
    if (!parseOptions(args, &options, err)) {
        std::fprintf(err, "usage: sot-kit simulate PROGRAM_FOLDER SET TEST ANSWERS [--seed N] [--pupil NAME] "
                          "[--seconds-per-task S] [--crash-after ACTS] [--saved-at YYYYMMDDHHMMSS]\n");
        return 2;
    }
    AnswerScript script;
    // The script is read and checked in full before the simulation is set up, so a mistake in it
    // does not leave a run half done.
    if (!readScript(options, &script, err)) return 1;
    Simulation simulation(options, script, err);
    if (simulation.open() < 1) {
        std::fprintf(err, "%s: no test to run\n", options.test.c_str());
        return 1;
    }
    if (!simulation.run()) return 1;
    printOutcome(simulation, out);
    return 0;
}

int resumeVerb(const Args& args, std::FILE* out, std::FILE* err)
{
    Options options;
    if (!parseOptions(args, &options, err)) {
        std::fprintf(err, "usage: sot-kit resume PROGRAM_FOLDER SET TEST ANSWERS [--seed N] "
                          "[--seconds-per-task S] [--crash-after ACTS] [--saved-at YYYYMMDDHHMMSS]\n");
        return 2;
    }
    AnswerScript script;
    if (!readScript(options, &script, err)) return 1;
    Simulation simulation(options, script, err);
    // There is no open() here: resume() looks for the journal in the test folder and has the run
    // rebuilt from it.
    if (!simulation.resume()) return 1;
    printOutcome(simulation, out);
    return 0;
}

} // namespace kit
