// Runs recorded while the journal is away, hung, flapping, or while the
// outbox cannot be written: in the end sot-journal holds every run exactly
// once. The program's own pieces (recorder, outbox, TCP sender, the retry
// timer) against the real receiver on 127.0.0.1.
#include "session/null_stage.h"
#include "platform/qt_retry_timer.h"
#include "platform/tcp_result_sender.h"
#include "results/outbox.h"
#include "results/result_recorder.h"
#include "session/program.h"
#include "support/finished_run.h"
#include "support/journal_process.h"
#include "support/temp_folder.h"

#include "core/cp1251.h"
#include "core/files.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>
#include <cstdio>
#include <map>
#include <memory>

namespace {

// Gives a test a journal process that is set up but not started, so the test decides when the
// receiver comes, hangs or dies. Recorder and sender are locals of the test body, so they are gone
// before the retry timer the recorder points to.
class Delivery : public TempFolder {
protected:
    void SetUp() override
    {
        TempFolder::SetUp();
        options.sendToServer = true;
        options.address = {"127", "0", "0", "1"};
        port = freePort();
        journal = std::make_unique<JournalProcess>(port, dir / "journal");
    }
    void TearDown() override
    {
        journal.reset();
        TempFolder::TearDown();
    }

    // The k-th finished control-work run of a one-task test.
    std::unique_ptr<Program> finishedRun(int k)
    {
        // The name depends on k alone, so expectEachOnce can build it again: 0 gives a100, 898
        // gives a998 and 899 gives b100. Runs need distinct names because kept() counts by name.
        const std::string name = std::string(1, static_cast<char>('a' + k / 899)) + std::to_string(100 + k % 899);
        return finishedControlRun(dir, port, name, cpText("Учень ") + std::to_string(k));
    }
    // The mode icon click and, a second later, the end of the result animation.
    void record(ResultRecorder& recorder, int k)
    {
        // The run is destroyed when record returns, while its delivery may still be going on, so
        // the recorder cannot lean on p afterwards.
        auto p = finishedRun(k);
        EXPECT_TRUE(recordAndSend(recorder, *p, options)) << k;
    }
    // Result name -> how many times the journal kept it.
    std::map<std::string, int> kept() const
    {
        std::map<std::string, int> names;
        // Names look like 000001-b456.txt: seven characters of number and dash, then the result
        // name, then four of extension. Taking 11 from the 15 leaves b456, and a name of 11
        // characters or fewer is passed over.
        for (const std::string& file : files::regularFiles(dir / "journal" / "messages"))
            if (file.size() > 11) ++names[file.substr(7, file.size() - 11)];
        return names;
    }
    // The journal may hold a run whose confirmation is still under way, hence outbox and memory
    // must be empty too. Only distinct names are counted, so a run kept twice passes here and
    // expectEachOnce has to follow.
    bool allDelivered(ResultRecorder& recorder, int runs)
    {
        return !recorder.sending() && Outbox(outboxFolder(dir)).waiting().empty() && recorder.keepUnsent() == 0 &&
               static_cast<int>(kept().size()) == runs;
    }
    // The size check finds names nobody recorded, the loop finds missing and doubled ones.
    void expectEachOnce(int runs)
    {
        const auto names = kept();
        EXPECT_EQ(static_cast<int>(names.size()), runs);
        for (int k = 0; k < runs; ++k) {
            const std::string name = finishedRun(k)->run.resultName;
            // A missing name reads as 0, because at() would throw and end the test before the
            // other runs are looked at.
            EXPECT_EQ(names.count(name) ? names.at(name) : 0, 1) << name;
        }
    }
    int duplicatesDropped() { return journal->output().count("duplicate "); }

    ResultOptions options;
    quint16 port = 0;
    std::unique_ptr<JournalProcess> journal;
    QtRetryTimer retry;
};

TEST_F(Delivery, RunsRecordedWhileTheJournalIsDownArriveWhenItComesUp)
{
    TcpResultSender sender(2000);
    ResultRecorder recorder(sender, &retry, RetryBackoff{100, 400});
    for (int k = 0; k < 5; ++k) record(recorder, k);
    ASSERT_TRUE(waitUntil([&] { return !recorder.sending(); }));
    EXPECT_EQ(Outbox(outboxFolder(dir)).waiting().size(), 5u);
    ASSERT_TRUE(journal->start());
    ASSERT_TRUE(waitUntil([&] { return allDelivered(recorder, 5); }, 10000));
    expectEachOnce(5);
}

TEST_F(Delivery, RunsSentToAHungJournalStayUntilItIsBackAndArriveOnce)
{
    ASSERT_TRUE(journal->start());
    journal->freeze();
    TcpResultSender sender(400);
    ResultRecorder recorder(sender, &retry, RetryBackoff{200, 800});
    for (int k = 0; k < 4; ++k) record(recorder, k);
    // The system takes the connections and the bytes, but nobody reads them.
    QElapsedTimer clock;
    clock.start();
    waitUntil([&] { return clock.elapsed() > 1500; }, 3000);
    EXPECT_EQ(Outbox(outboxFolder(dir)).waiting().size(), 4u);
    EXPECT_TRUE(kept().empty());
    journal->thaw();
    ASSERT_TRUE(waitUntil([&] { return allDelivered(recorder, 4); }, 15000));
    QThread::msleep(300); // anything that came twice has been answered by now
    QCoreApplication::processEvents();
    expectEachOnce(4);
    std::printf("hung journal: 4 runs, each kept once, %d copies sent again after a lost confirmation dropped\n",
                duplicatesDropped());
}

TEST_F(Delivery, RunsSentToAJournalKilledAndRestartedEverySecondArriveOnce)
{
    ASSERT_TRUE(journal->start());
    TcpResultSender sender(1000);
    ResultRecorder recorder(sender, &retry, RetryBackoff{100, 800});
    QElapsedTimer clock;
    clock.start();
    int runs = 0, restarts = 0;
    // Due times move on by a fixed step from the last one, not from now, so a slow pass is caught
    // up later. In 60 seconds that allows at most 400 runs, due from 0 to 59850, and 59 restarts,
    // due from 1000 to 59000.
    qint64 nextRun = 0, nextKill = 1000;
    while (clock.elapsed() < 60000) {
        if (clock.elapsed() >= nextRun) {
            record(recorder, runs++);
            nextRun += 150;
        }
        if (clock.elapsed() >= nextKill) {
            journal->kill();
            ASSERT_TRUE(journal->start());
            ++restarts;
            nextKill += 1000;
        }
        // The test does not return to an event loop while it records, so queued Qt events such as
        // timers are handled here.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
    ASSERT_TRUE(waitUntil([&] { return allDelivered(recorder, runs); }, 30000))
        << kept().size() << " of " << runs << " kept";
    QThread::msleep(300);
    QCoreApplication::processEvents();
    expectEachOnce(runs);
    std::printf("flapping journal: %d runs, %d kills and restarts, every run kept once, %d copies sent again "
                "after a lost confirmation dropped\n",
                runs, restarts, duplicatesDropped());
}

TEST_F(Delivery, RunsTheOutboxCannotKeepAreHeldAndArriveOnce)
{
    // Must come before the first run: a plain file at this path keeps the outbox from making its
    // folder there.
    write("REZULT/outbox", "a file where the outbox folder belongs");
    TcpResultSender sender(2000);
    ResultRecorder recorder(sender, &retry, RetryBackoff{100, 400});
    for (int k = 0; k < 3; ++k) record(recorder, k);
    ASSERT_TRUE(waitUntil([&] { return !recorder.sending(); }));
    EXPECT_EQ(recorder.keepUnsent(), 3u); // held in memory only
    ASSERT_TRUE(journal->start());
    ASSERT_TRUE(waitUntil([&] { return static_cast<int>(kept().size()) == 3 && !recorder.sending(); }, 10000));
    EXPECT_EQ(recorder.keepUnsent(), 0u);
    expectEachOnce(3);
}

} // namespace
