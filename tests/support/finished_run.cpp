/*
 * Fills a Program by hand with the state of an ended one-task run, without opening a test file or
 * driving an engine. The recorder then records that run and sends it, in this order, drawing on a
 * stage of null ports.
 */
#include "support/finished_run.h"
#include "core/cp1251.h"
#include "results/local_time.h"
#include "session/null_stage.h"

std::unique_ptr<Program> finishedControlRun(const std::filesystem::path& programFolder, int journalPort,
                                            const std::string& resultName, const Text& pupil)
{
    auto p = std::make_unique<Program>();
    p->programFolder = programFolder;
    p->installation.journalPort = journalPort;
    p->sets.testName = "Тест";
    p->sets.testFolder = programFolder / "Base_U" / "Набір" / "Тест";
    // Only the folder is made; no test file is put in it.
    std::filesystem::create_directories(p->sets.testFolder);
    p->test.taskCount = 1;
    p->test.tasks[1].count = 2;
    p->test.tasks[1].items = 1;
    presentLoadedTest(*p);
    p->order[1] = 1;
    p->settings.mode = TWorkMode::ControlWork;
    p->outcomes[1].done = true;
    p->outcomes[1].answerRecord = "A";
    p->run = TRunState{};
    p->run.resultName = resultName;
    p->run.pupilName = pupil;
    p->run.itemsCounted = 1;
    // One past the last task, as taskCount is 1.
    p->run.position = 2;
    p->run.completedCount = 1;
    p->run.phase = RunPhase::Ended;
    return p;
}

bool recordAndSend(ResultRecorder& recorder, Program& run, const ResultOptions& options)
{
    RecordedMessages messages;
    NullPorts nulls;
    Stage screen = nulls.stage();
    const RecordOutcome out = recorder.recordRun(run, screen, messages, options, currentLocalTime());
    recorder.sendRun(run, options);
    // Reports what recording queued; sendRun does not change it.
    return out.messageQueued;
}
