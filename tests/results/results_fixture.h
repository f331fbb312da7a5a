// Finished runs built by hand, as the engine and the formats leave them,
// and recording ports for the result tests.
#pragma once
#include "session/null_stage.h"
#include "core/cp1251.h"
#include "core/message_port.h"
#include "results/result_sender.h"
#include "session/program.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Tasks as the loader leaves them (canonical arrangement is enough here).
TTestTask singleChoice(const char* text, std::vector<const char*> variants);
TTestTask multipleChoice(const char* text, std::vector<const char*> variants, int correct);
TTestTask directEntry(const char* text, std::vector<const char*> prompts);
TTestTask sequenceTask(const char* text, std::vector<const char*> items);
TTestTask matching(const char* text, std::vector<const char*> lefts, std::vector<const char*> counterparts);
TTestTask restoration(const char* text, const char* grid, int gaps);
TTestTask completion(const char* text, const char* passage, int blanks);

// A program whose test folder is programFolder/Base_U/Набір/Тест, holding the
// tasks in file order, a result name and a pupil; nothing judged yet.
std::unique_ptr<Program> openedTest(const std::filesystem::path& programFolder, TWorkMode mode,
                                    std::vector<TTestTask> tasks);
// Moves the tasks into presentation order: order[p] is the file number of
// the task presented at p.
void presentInOrder(Program& p, const std::vector<int>& order);
// Books a judged task at position p.
void judge(Program& p, int position, int errors, const char* answerRecord);
// What the engine leaves after " Тест завершено": totals from the outcomes,
// position past the last task, waiting for the icon click.
void endRun(Program& p);

// The diagram and the sound of recording, as a log of calls; every other
// region shows nothing.
class RecordedScreen : public NullDiagram, public NullSound {
public:
    void stopIconSpin() override { calls.push_back("stop"); }
    void drawFlower(int petals, int completed, bool) override
    {
        calls.push_back("flower " + std::to_string(petals) + " " + std::to_string(completed));
    }
    void stampResultName(const std::string& name, bool sorted) override
    {
        calls.push_back("stamp " + name + (sorted ? " ~" : " _"));
    }
    void drawModeIcon(TWorkMode mode, int) override { calls.push_back("icon " + std::to_string(static_cast<int>(mode))); }
    void showProgress(int items, int errors, const Text& text) override
    {
        calls.push_back("progress " + std::to_string(items) + " " + std::to_string(errors) + " " + text);
    }
    void stampCandidateName(const std::string& name) override { calls.push_back("candidate " + name); }
    void showBest(const Text& text) override { calls.push_back("best " + text); }
    void showFinalState() override { calls.push_back("final"); }
    void playSound(std::string_view name) override { calls.push_back("sound " + std::string(name)); }

    operator Stage&() { return stage_; }

    std::vector<std::string> calls;

private:
    NullPorts nulls_;
    Stage stage_{nulls_.question, nulls_.controls, nulls_.area,  *this,         *this,
                 nulls_.keyboard, nulls_.messages, nulls_.selector, nulls_.card, nulls_.noViews};
};

// Delivers or fails at once, as told, and keeps what it delivered.
class RecordedSender : public ResultSender {
public:
    void send(const JournalEndpoint& to, const Text& message, std::function<void(bool)> done) override
    {
        connections.push_back(to);
        if (reachable) delivered.push_back(message);
        done(reachable);
    }
    bool reachable = true;
    std::vector<JournalEndpoint> connections;
    std::vector<Text> delivered;
};

std::vector<Text> linesOf(const Text& bytes); // split at CR LF only
