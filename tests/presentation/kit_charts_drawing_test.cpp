// sot-kit charts OUT.png|OUT.pdf, run as the teacher runs it.
#include "core/files.h"
#include "support/monitor_groups.h"
#include "support/run_harness.h"
#include "support/temp_folder.h"

#include <QCoreApplication>
#include <QImage>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Installs a set with one three-task test, a monitor file for two people and a result file for
// each, then runs sot-kit as a separate process.
class KitChartsDrawing : public TempFolder {
protected:
    void SetUp() override
    {
        TempFolder::SetUp();
        const auto test = installTest(dir, "Набір", "Тест", singleChoiceTasks(3), runSettings(3, TWorkMode::Monitoring));
        ASSERT_TRUE(files::writeAtomic(test / "Monitor.dm", monitorFileBytes({{"a101", "Бойко Оля", {0, 1, 0}},
                                                                               {"a102", "Ткач Ганна", {1, 1, 0}}})));
        for (const char* name : {"a101.rez", "a102.rez"}) ASSERT_TRUE(files::writeAtomic(test / name, "x"));
    }
    // Gives -1 when the program does not start or runs past 30 seconds; leaving the function then
    // destroys the QProcess, which kills a process still running.
    int kit(const QStringList& args)
    {
        QProcess p;
        p.start(QCoreApplication::applicationDirPath() + "/sot-kit", args);
        if (!p.waitForFinished(30000)) return -1;
        return p.exitCode();
    }
    // The arguments end with the output file, so a test can append further options.
    QStringList charts(const char* out) const
    {
        return {"charts", QString::fromStdString(dir.string()), QString::fromUtf8("Набір"), QString::fromUtf8("Тест"),
                QString::fromStdString((dir / out).string())};
    }
};

TEST_F(KitChartsDrawing, APictureHoldsTheThreeChartsAndAPdfAPageEach)
{
    ASSERT_EQ(kit(charts("all.png")), 0);
    const QImage all(QString::fromStdString((dir / "all.png").string()));
    ASSERT_FALSE(all.isNull());
    // The charts are stacked, 480 rows each, 1440 in all.
    EXPECT_EQ(all.height(), 3 * 480);
    // Each chart starts in light yellow.
    for (int chart = 0; chart < 3; ++chart) EXPECT_GT(all.pixelColor(2, chart * 480 + 1).blue(), 100) << chart;

    // Naming one result leaves a single chart.
    ASSERT_EQ(kit(charts("one.png") << "--result" << "a102"), 0);
    EXPECT_EQ(QImage(QString::fromStdString((dir / "one.png").string())).height(), 480);

    ASSERT_EQ(kit(charts("all.pdf")), 0);
    const auto pdf = files::read(dir / "all.pdf");
    ASSERT_TRUE(pdf.has_value());
    EXPECT_EQ(pdf->substr(0, 4), "%PDF");
    // In a PDF the page tree states its number of pages as /Count, so this finds three pages
    // without a PDF reader.
    EXPECT_NE(pdf->find("/Count 3"), std::string::npos);
}

} // namespace
