// sot-journal opened to a classroom with --allow, as on a school's network:
// it listens on every address of both families, and the loopback addresses
// 127.0.0.2 to 127.0.0.30 stand for the pupils' PCs, each sending from its
// own address through the program's own recorder, outbox and sender.
#include "headless_browser.h"
#include "pupil_pc.h"
#include "receiver_process.h"
#include "results_database.h"
#include "support/journal_process.h"
#include "support/temp_folder.h"

#include <QDateTime>
#include <QDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// One message through the program's sender, from `from` to the journal at host:port.
bool deliveredThroughTheSender(const std::string& from, const std::string& host, quint16 port, const Text& message)
{
    TcpResultSender sender(3000);
    sender.sendFrom(from);
    int result = -1;
    sender.send({host, port}, message, [&](bool delivered) { result = delivered ? 1 : 0; });
    waitUntil([&] { return result >= 0; }, 5000);
    return result == 1;
}

bool ipv6Loopback()
{
    const int fd = ::socket(AF_INET6, SOCK_STREAM, 0);
    sockaddr_in6 at{};
    at.sin6_family = AF_INET6;
    at.sin6_addr = in6addr_loopback;
    const bool ok = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0;
    if (fd >= 0) ::close(fd);
    return ok;
}

std::set<std::string> keptPupils(const std::filesystem::path& out)
{
    DatabaseTarget target;
    target.file = QString::fromStdString((out / "journal.sqlite").string());
    ResultsDatabase d(target);
    std::set<std::string> pupils;
    if (!d.open()) return pupils;
    const auto runs = d.runs({}, false);
    for (const BoardRun& r : runs.value_or(std::vector<BoardRun>{})) pupils.insert(r.pupil);
    return pupils;
}

TEST(Classroom, TwentyNinePupilsPcsSendTheirRunsWhichAreKeptOnceAndShownOnTheBoard)
{
    const auto dir = makeTempFolder("classroom");
    // No --listen: every address, IPv4 and IPv6, and only the classroom's range and ::1 let in.
    ReceiverProcess journal({"--port", "0", "--http", "0", "--allow", "127.0.0.0/27,::1", "--out",
                             QString::fromStdString((dir / "journal").string())});
    ASSERT_TRUE(journal.start()) << journal.errors().toStdString();
    EXPECT_TRUE(journal.output().contains(QString("listening on *:%1").arg(journal.port())));
    HeadlessBrowser browser;
    if (browser.absent()) GTEST_SKIP() << browser.problem().toStdString();
    ASSERT_TRUE(browser.problem().isEmpty()) << browser.problem().toStdString();
    ASSERT_TRUE(browser.open(QString("http://127.0.0.1:%1/").arg(journal.boardPort())));
    ASSERT_TRUE(browser.waitFor("document.getElementById('status').textContent.startsWith('Оновлено')"));

    std::vector<std::unique_ptr<PupilPc>> pcs;
    for (int k = 2; k <= 30; ++k) {
        pcs.push_back(std::make_unique<PupilPc>(dir / ("pc-" + std::to_string(k)), "127.0.0." + std::to_string(k),
                                                journal.port()));
        pcs.back()->finishRun("k" + std::to_string(100 + k), "Учень " + std::to_string(k));
    }
    const auto everyoneDelivered = [&] {
        return std::all_of(pcs.begin(), pcs.end(), [](const auto& pc) { return pc->allDelivered(); });
    };
    ASSERT_TRUE(waitUntil(everyoneDelivered, 20000));
    const qint64 confirmed = QDateTime::currentMSecsSinceEpoch();
    std::set<std::string> expected;
    for (int k = 2; k <= 30; ++k) expected.insert("Учень " + std::to_string(k));
    EXPECT_EQ(keptPupils(dir / "journal"), expected) << "each run kept, once";
    const QString output = journal.output();
    for (int k = 2; k <= 30; ++k)
        EXPECT_TRUE(output.contains(QString("from 127.0.0.%1 ->").arg(k))) << "from its own address: 127.0.0." << k;

    ASSERT_TRUE(browser.waitFor("document.querySelectorAll('#runs tbody tr').length === 29", 4000));
    const qint64 shown = static_cast<qint64>(
        browser.evaluate("Math.max(...[...document.querySelectorAll('#runs tbody tr')].map(r => Number(r.dataset.shown)))")
            .toDouble());
    EXPECT_LE(shown - confirmed, 2000) << "the last run shown " << shown - confirmed << " ms after it was confirmed";
    const QString folder = qEnvironmentVariable("SOT_SCREENSHOTS");
    if (!folder.isEmpty()) {
        EXPECT_TRUE(browser.screenshot(QDir(folder).filePath("board-classroom.png")));
    }

    // A computer outside the classroom is refused, named, and its run waits in its outbox.
    PupilPc stranger(dir / "pc-40", "127.0.0.40", journal.port(), {60000, 60000});
    stranger.finishRun("k140", "Чужий");
    EXPECT_TRUE(waitUntil([&] { return journal.errors().contains("refused 127.0.0.40: outside the allowed addresses"); },
                          5000));
    EXPECT_EQ(stranger.waiting(), 1u);
    // The teacher's own PC over IPv6 is let in by its range.
    if (ipv6Loopback()) {
        EXPECT_TRUE(deliveredThroughTheSender("::1", "::1", journal.port(),
                                              journalMessage(1, "Вчитель", "", "Дроби", {100}, 120)));
        EXPECT_EQ(keptPupils(dir / "journal").count("Вчитель"), 1u);
    }
    std::filesystem::remove_all(dir);
}

TEST(Classroom, TheAllowedRangesLetInTheirPeersOfEitherFamilyAndNoOthers)
{
    const bool v6 = ipv6Loopback();
    struct Case {
        const char* what;
        QStringList options;
        const char* from;
        const char* to;
        bool kept;
        bool needsIpv6;
    } const cases[] = {
        {"an IPv4 PC of the range", {"--allow", "127.0.0.3/32"}, "127.0.0.3", "127.0.0.1", true, false},
        {"an IPv4 PC outside the range", {"--allow", "127.0.0.3/32"}, "127.0.0.2", "127.0.0.1", false, false},
        {"an IPv4 subnet", {"--allow", "127.0.0.0/29"}, "127.0.0.7", "127.0.0.1", true, false},
        {"just past the subnet", {"--allow", "127.0.0.0/29"}, "127.0.0.8", "127.0.0.1", false, false},
        {"IPv6 by its range", {"--allow", "::1/128"}, "::1", "::1", true, true},
        {"IPv6 outside an IPv4 range", {"--allow", "127.0.0.0/8"}, "::1", "::1", false, true},
        {"IPv4 outside an IPv6 range", {"--allow", "::1"}, "127.0.0.1", "127.0.0.1", false, false},
        {"--listen narrows to one address", {"--allow", "::1,127.0.0.0/8", "--listen", "127.0.0.1"}, "::1", "::1", false,
         true},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsIpv6 && !v6) continue;
        const auto dir = makeTempFolder("ranges");
        ReceiverProcess journal(QStringList{"--port", "0", "--out", QString::fromStdString(dir.string())} + c.options);
        ASSERT_TRUE(journal.start()) << journal.errors().toStdString();
        const bool delivered =
            deliveredThroughTheSender(c.from, c.to, journal.port(), journalMessage(++k, "Учень", "5-А", "Дроби", {100}, 120));
        EXPECT_EQ(delivered, c.kept);
        EXPECT_EQ(keptPupils(dir).size(), c.kept ? 1u : 0u);
        if (!c.kept && std::string(c.to) == "127.0.0.1") {
            EXPECT_TRUE(waitUntil([&] { return journal.errors().contains(QString("refused ") + c.from); }, 3000));
        }
        std::filesystem::remove_all(dir);
    }
}

} // namespace
