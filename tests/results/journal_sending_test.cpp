#include "results/journal_message.h"
#include "results/outbox.h"
#include "results/result_reader.h"
#include "results/result_recorder.h"
#include "results_fixture.h"
#include "support/immutable_flag.h"
#include "support/temp_folder.h"

#include "core/files.h"

#include <gtest/gtest.h>

namespace {

const LocalTime kSaved{2025, 3, 7, 9, 5, 0};

// Keeps every connection open until the test says how it ended.
class SlowSender : public ResultSender {
public:
    void send(const JournalEndpoint&, const Text& message, std::function<void(bool)> done) override
    {
        open.push_back({message, std::move(done)});
    }
    // Ends the oldest open connection; at least one must be open. The entry leaves the list before
    // its callback runs, because the callback may start the next send at once, which adds to the
    // same list.
    void finish(bool delivered)
    {
        auto connection = std::move(open.front());
        open.erase(open.begin());
        if (delivered) this->delivered.push_back(connection.first);
        connection.second(delivered);
    }
    std::vector<std::pair<Text, std::function<void(bool)>>> open;
    std::vector<Text> delivered;
};

// Retries by hand: keeps the delay asked for and calls back when told.
class ManualRetry : public RetryTimer {
public:
    void callAfter(int ms, std::function<void()> call) override
    {
        delays.push_back(ms);
        // Holds one call at a time: a new one replaces the one before, while delays keeps the
        // whole history.
        pending = std::move(call);
    }
    void cancel() override { pending = nullptr; }
    bool fire()
    {
        if (!pending) return false;
        // The call is taken out and pending cleared before it runs, since a failed pass asks for
        // the next retry from inside it. Clearing afterwards would wipe out that new request.
        auto call = std::move(pending);
        pending = nullptr;
        call();
        return true;
    }
    std::vector<int> delays;
    std::function<void()> pending;
};

class JournalSending : public TempFolder {
protected:
    void SetUp() override
    {
        TempFolder::SetUp();
        options.sendToServer = true;
        options.address = {"127", "0", "0", "1"};
    }
    // A finished run of three tasks whose order on the screen differs from the order in the test
    // file, so that a message built in the wrong order shows.
    std::unique_ptr<Program> threeTasks(TWorkMode mode)
    {
        auto p = openedTest(dir, mode, {singleChoice("1", {"a", "b"}), singleChoice("2", {"a", "b"}),
                                        singleChoice("3", {"a", "b"})});
        // The port comes from the installation and the host from the options; the endpoint joins
        // the two.
        p->installation.journalPort = 6200;
        presentInOrder(*p, {3, 1, 2});
        // The first number is the place in the presented order, not the task number: place 1 is
        // task 3, place 2 task 1, place 3 task 2. In test file order this gives the percentages
        // 100, 0, 100 and the answers "A", "B" and none.
        judge(*p, 1, 0, "");
        judge(*p, 2, 0, "A");
        judge(*p, 3, 1, "B");
        endRun(*p);
        return p;
    }
    // A whole click: recording, then sending after the result animation.
    RecordOutcome click(ResultRecorder& recorder, Program& p)
    {
        RecordOutcome out = recorder.recordRun(p, screen, messages, options, kSaved);
        recorder.sendRun(p, options);
        return out;
    }
    // Opens the outbox afresh on each call, so it tells what lies on the disk and not what a
    // recorder remembers.
    std::vector<std::filesystem::path> waiting() const { return Outbox(outboxFolder(dir)).waiting(); }

    ResultOptions options;
    RecordedScreen screen;
    RecordedMessages messages;
};

TEST_F(JournalSending, MessageOfAThreeTaskTestHasTwentyLinesInTestFileOrder)
{
    RecordedSender sender;
    ResultRecorder recorder(sender);
    auto p = threeTasks(TWorkMode::ControlWork);
    click(recorder, *p);
    ASSERT_EQ(sender.delivered.size(), 1u);
    EXPECT_EQ(sender.connections[0].host, "127.0.0.1");
    EXPECT_EQ(sender.connections[0].port, 6200);
    const Text expected = Text("a123\r\nS00\r\n75\r\n09:05:00\r\n2\r\n1\r\n1\r\n") + cpText("Петренко І.І.") +
                          "\r\n -\r\n07.03.25\r\n" + cpText("Тест") +
                          "\r\n67\r\n80\r\n3\r\n100\r\n0\r\n100\r\nA\r\nB\r\n\r\n";
    EXPECT_EQ(sender.delivered[0], expected);
    EXPECT_EQ(linesOf(expected).size(), 20u);
    EXPECT_EQ(p->run.pupilClass, " -");
    EXPECT_TRUE(waiting().empty());
}

TEST_F(JournalSending, MonitoringMessageCarriesThePasswordInPlainDigits)
{
    RecordedSender sender;
    ResultRecorder recorder(sender);
    auto p = threeTasks(TWorkMode::Monitoring);
    p->run.pupilClass = "10-A";
    click(recorder, *p);
    ASSERT_EQ(sender.delivered.size(), 1u);
    const auto lines = linesOf(sender.delivered[0]);
    EXPECT_EQ(lines[0], "V123");
    EXPECT_EQ(lines[1], "S00-47302");
    EXPECT_EQ(lines[4], "4");
    EXPECT_EQ(lines[8], "10-A");
}

TEST_F(JournalSending, ResendFromAReviewCarriesZeroInLineSeven)
{
    RecordedSender sender;
    ResultRecorder recorder(sender);
    // With sending off the click still writes the result file, which the review below reads back.
    options.sendToServer = false;
    auto p = threeTasks(TWorkMode::ControlWork);
    click(recorder, *p);
    EXPECT_TRUE(sender.connections.empty());

    options.sendToServer = true;
    auto review = openedTest(dir, TWorkMode::Training, {singleChoice("1", {"a", "b"}), singleChoice("2", {"a", "b"}),
                                                       singleChoice("3", {"a", "b"})});
    ASSERT_TRUE(readResult(*review, "a123", messages).loaded);
    review->score.score = 80; // as the review display recomputes it
    EXPECT_TRUE(recorder.resend(*review, options));
    ASSERT_EQ(sender.delivered.size(), 1u);
    const auto lines = linesOf(sender.delivered[0]);
    ASSERT_EQ(lines.size(), 20u);
    EXPECT_EQ(lines[4], "2");
    EXPECT_EQ(lines[6], "0");
    EXPECT_EQ(lines[8], " -");
    // Skips the 14 leading lines. The percentages and answers read back from the file must stand
    // in the same order as in a first sending.
    EXPECT_EQ(std::vector<Text>(lines.begin() + 14, lines.end()),
              (std::vector<Text>{"100", "0", "100", "A", "B", ""}));
}

TEST_F(JournalSending, NoConnectionForCreditRunsWithTheOptionOffOrWithoutAName)
{
    struct Case {
        const char* what;
        TWorkMode mode;
        bool option;
        const char* name;
    };
    const Case cases[] = {
        {"credit run", TWorkMode::Credit, true, "Петренко"},
        {"training run", TWorkMode::Training, true, "Петренко"},
        {"option off", TWorkMode::ControlWork, false, "Петренко"},
        {"no pupil's name", TWorkMode::Monitoring, true, ""},
    };
    // The sender and recorder are new for each case but the folder is shared, so a message queued
    // by one case would also show in the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordedSender sender;
        ResultRecorder recorder(sender);
        options.sendToServer = c.option;
        auto p = threeTasks(c.mode);
        p->run.pupilName = cpText(c.name);
        const RecordOutcome out = click(recorder, *p);
        EXPECT_FALSE(out.messageQueued);
        EXPECT_TRUE(sender.connections.empty());
        EXPECT_TRUE(waiting().empty());
    }
    RecordedSender sender;
    ResultRecorder recorder(sender);
    auto credit = threeTasks(TWorkMode::Credit);
    // Set by hand because no result file was read. The last case left the sending option on, so it
    // is the credit mode that makes resend refuse.
    credit->run.resultMode = TWorkMode::Credit;
    EXPECT_FALSE(recorder.resend(*credit, options));
    EXPECT_TRUE(sender.connections.empty());
}

TEST_F(JournalSending, AnUnreachableJournalLeavesTheMessageWaitingUntilTheNextSend)
{
    RecordedSender sender;
    sender.reachable = false;
    ResultRecorder recorder(sender);
    auto first = threeTasks(TWorkMode::ControlWork);
    const RecordOutcome out = click(recorder, *first);
    EXPECT_TRUE(out.resultFileWritten);
    // The pass stops after its failed attempt; the result file is written whatever becomes of the
    // connection.
    EXPECT_EQ(sender.connections.size(), 1u);
    ASSERT_EQ(waiting().size(), 1u);
    EXPECT_EQ(linesOf(files::read(waiting()[0]).value())[0], "a123");

    sender.reachable = true;
    auto second = threeTasks(TWorkMode::ControlWork);
    second->run.resultName = "b456";
    click(recorder, *second);
    ASSERT_EQ(sender.delivered.size(), 2u);
    EXPECT_EQ(linesOf(sender.delivered[0])[0], "a123"); // oldest first
    EXPECT_EQ(linesOf(sender.delivered[1])[0], "b456");
    EXPECT_TRUE(waiting().empty());
    // Two messages went out after the one failed attempt, 1 + 2 = 3 connections. With the outbox
    // empty, another sendRun has nothing to open one for.
    recorder.sendRun(*second, options);
    EXPECT_EQ(sender.connections.size(), 3u); // no further connection for the same run
}

TEST_F(JournalSending, EachRunIsDeliveredOnceAndRemovedOnlyAfterDelivery)
{
    SlowSender sender;
    ResultRecorder recorder(sender);
    auto first = threeTasks(TWorkMode::ControlWork);
    click(recorder, *first);
    ASSERT_EQ(sender.open.size(), 1u);
    EXPECT_TRUE(recorder.sending());

    // A second run recorded while the first connection is still open.
    auto second = threeTasks(TWorkMode::Monitoring);
    click(recorder, *second);
    // One connection at a time: the second message waits in the outbox, and its own click opens
    // nothing.
    EXPECT_EQ(sender.open.size(), 1u);
    EXPECT_EQ(waiting().size(), 2u);

    // Success removes the first file and opens the connection for the second message from within
    // the callback. The failure that follows ends the pass and leaves the second file in place.
    sender.finish(true);
    EXPECT_EQ(waiting().size(), 1u);
    ASSERT_EQ(sender.open.size(), 1u);
    sender.finish(false);
    EXPECT_FALSE(recorder.sending());
    ASSERT_EQ(waiting().size(), 1u);

    auto review = threeTasks(TWorkMode::ControlWork);
    review->run.resultMode = TWorkMode::ControlWork;
    EXPECT_TRUE(recorder.resend(*review, options));
    // The resend starts a pass over both waiting files, the monitoring run's before its own, hence
    // two connections to finish.
    sender.finish(true);
    sender.finish(true);
    EXPECT_TRUE(sender.open.empty());
    ASSERT_EQ(sender.delivered.size(), 3u);
    EXPECT_EQ(linesOf(sender.delivered[0])[0], "a123");
    EXPECT_EQ(linesOf(sender.delivered[1])[0], "V123");
    EXPECT_EQ(linesOf(sender.delivered[2])[6], "0");
    EXPECT_TRUE(waiting().empty());
}

TEST_F(JournalSending, WithTheJournalAwayTheOutboxIsTriedAgainLaterAndLater)
{
    RecordedSender sender;
    sender.reachable = false;
    ManualRetry retry;
    ResultRecorder recorder(sender, &retry, RetryBackoff{1000, 6000});
    auto p = threeTasks(TWorkMode::ControlWork);
    click(recorder, *p);
    // The click makes the first attempt and each fire one more, five in all. The delay doubles
    // from 1000 up to the limit: 1000, 2000, 4000, then 6000 in place of 8000, and 6000 again.
    for (int pass = 0; pass < 4; ++pass) ASSERT_TRUE(retry.fire());
    EXPECT_EQ(retry.delays, (std::vector<int>{1000, 2000, 4000, 6000, 6000}));
    EXPECT_EQ(sender.connections.size(), 5u);
    ASSERT_EQ(waiting().size(), 1u);

    sender.reachable = true;
    ASSERT_TRUE(retry.fire());
    EXPECT_EQ(sender.delivered.size(), 1u);
    EXPECT_TRUE(waiting().empty());
    EXPECT_FALSE(retry.pending); // nothing left: no further pass
    EXPECT_EQ(retry.delays.size(), 5u);

    // The journal away again: the delays start from the first once more.
    sender.reachable = false;
    auto second = threeTasks(TWorkMode::ControlWork);
    second->run.resultName = "b456";
    click(recorder, *second);
    EXPECT_EQ(retry.delays.back(), 1000);
}

TEST_F(JournalSending, AtStartUpTheMessagesLeftWaitingAreDelivered)
{
    const Outbox outbox(outboxFolder(dir));
    // Put in directly, as if left by an earlier session. They go out byte for byte, though neither
    // has the shape of a journal message.
    ASSERT_TRUE(outbox.put("one\r\n"));
    ASSERT_TRUE(outbox.put("two\r\n"));
    RecordedSender sender;
    ResultRecorder recorder(sender);
    recorder.deliverWaiting(*threeTasks(TWorkMode::ControlWork), options);
    EXPECT_EQ(sender.delivered, (std::vector<Text>{"one\r\n", "two\r\n"}));
    EXPECT_TRUE(waiting().empty());
}

TEST_F(JournalSending, AMessageDeliveredButNotRemovableIsNeverSentAgain)
{
    RecordedSender sender;
    ManualRetry retry;
    ResultRecorder recorder(sender, &retry);
    const Outbox outbox(outboxFolder(dir));
    ASSERT_TRUE(outbox.put("first\r\n"));
    // The message must be stored before the flag is set, as the folder then takes no new, removed
    // or renamed files.
    if (!setImmutable(outbox.folder(), true)) GTEST_SKIP() << "no immutable flag on this file system";
    struct Mutable {
        std::filesystem::path folder;
        ~Mutable() { setImmutable(folder, false); } // or the temporary folder cannot go
    } again{outbox.folder()};
    recorder.deliverWaiting(*threeTasks(TWorkMode::ControlWork), options);
    EXPECT_EQ(waiting().size(), 1u); // still there: it could be neither removed nor renamed
    // The file is still listed as waiting, so only the recorder's own memory of the delivery keeps
    // this pass from sending it twice.
    recorder.deliverWaiting(*threeTasks(TWorkMode::ControlWork), options);
    EXPECT_EQ(sender.delivered, std::vector<Text>{"first\r\n"});
}

TEST_F(JournalSending, AMessageTheOutboxCannotKeepIsHeldRetriedAndStoredOnceItCan)
{
    RecordedSender sender;
    sender.reachable = false;
    ManualRetry retry;
    ResultRecorder recorder(sender, &retry);
    // A plain file under the folder's name keeps the outbox folder from being made, so the message
    // counts as queued but is held in memory alone.
    write("REZULT/outbox", "a file where the outbox folder belongs");
    auto p = threeTasks(TWorkMode::ControlWork);
    const RecordOutcome out = click(recorder, *p);
    EXPECT_TRUE(out.messageQueued);
    EXPECT_FALSE(out.unkeptMessage.empty());
    EXPECT_EQ(recorder.keepUnsent(), 1u); // at exit this one would be lost: the program says so

    std::filesystem::remove(dir / "REZULT" / "outbox");
    ASSERT_TRUE(retry.fire()); // the next pass stores it first
    // The sender is still unreachable here, so this pass can store the message but not deliver it;
    // the next one does.
    ASSERT_EQ(waiting().size(), 1u);
    EXPECT_EQ(recorder.keepUnsent(), 0u);
    sender.reachable = true;
    ASSERT_TRUE(retry.fire());
    EXPECT_EQ(sender.delivered.size(), 1u);
    EXPECT_EQ(linesOf(sender.delivered[0])[0], "a123");
    EXPECT_TRUE(waiting().empty());
}

TEST_F(JournalSending, ALineBreakInAValueNeverSplitsItsLine)
{
    RecordedSender sender;
    ResultRecorder recorder(sender);
    auto p = threeTasks(TWorkMode::ControlWork);
    p->sets.testName = "Фізика\r\nХімія";
    p->run.pupilName = cpText("Петренко\nІ.");
    click(recorder, *p);
    ASSERT_EQ(sender.delivered.size(), 1u);
    const ReceivedMessage m = checkJournalMessage(sender.delivered[0]);
    ASSERT_TRUE(m.wellFormed) << m.fault;
    EXPECT_EQ(m.lines[7], cpText("Петренко І."));
    EXPECT_EQ(m.lines[10], cpText("Фізика  Хімія"));
}

TEST_F(JournalSending, AMessageNoJournalWouldTakeIsNotQueuedAndTheTeacherIsTold)
{
    RecordedSender sender;
    ResultRecorder recorder(sender);
    auto p = threeTasks(TWorkMode::ControlWork);
    // This one answer already fills the whole limit, so the other lines push the message over it.
    // The result file has no part in that and is still written.
    p->outcome(1).answerRecord = Text(kMaxJournalMessage, 'A');
    const RecordOutcome out = click(recorder, *p);
    EXPECT_TRUE(out.resultFileWritten);
    EXPECT_FALSE(out.messageQueued);
    EXPECT_EQ(messages.messages, std::vector<Text>{cpText("Результат не можна надіслати до журналу")});
    EXPECT_TRUE(sender.connections.empty());
    EXPECT_TRUE(waiting().empty());
}

TEST_F(JournalSending, OutboxKeepsMessagesInTheOrderTheyCame)
{
    const Outbox outbox(dir / "outbox");
    EXPECT_TRUE(outbox.waiting().empty());
    for (const char* m : {"one", "two", "three"}) ASSERT_TRUE(outbox.put(m));
    write("outbox/notes.txt", "not a message");
    write("outbox/00000009.msg.tmp~", "half");
    // With the first file gone, "four" must still sort after "three": a name chosen by counting
    // the files left could clash with one in use. The two stray files must not be listed.
    std::filesystem::remove(outbox.waiting()[0]);
    ASSERT_TRUE(outbox.put("four"));
    std::vector<Text> texts;
    for (const auto& f : outbox.waiting()) texts.push_back(files::read(f).value());
    EXPECT_EQ(texts, (std::vector<Text>{"two", "three", "four"}));
}

} // namespace
