// A wide screen without "Пропорційно" stretches the main window sideways:
// the texts of the question window and of the answer windows stand in the
// middle of their windows there, while a screen of the design's proportions
// keeps them where the layout puts them. With SOT_SCREENSHOTS naming a
// folder, the screens are kept.
#include "main_window_fixture.h"

namespace {

// Left and right ends of the dark ink in a rectangle of a picture.
std::pair<int, int> inkSpan(const QImage& picture, QRect where)
{
    int left = where.right(), right = where.left();
    for (int y = where.top(); y <= where.bottom(); ++y)
        for (int x = where.left(); x <= where.right(); ++x)
            if (qGray(picture.pixel(x, y)) < 60) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return {left - where.left(), where.right() - right};
}

class WideScreenTest : public MainWindowTest {
protected:
    void SetUp() override {}
    void startOn(QSize screen)
    {
        shell.reset();
        folder = makeTempFolder("wide");
        testFolder = installTest(folder, kSet, kTest, {singleChoiceTask("Скільки буде 2 + 2?", {"4", "5", "3"})},
                                 runSettings(1));
        screenSize = screen;
        ASSERT_NO_FATAL_FAILURE(startTheProgram());
        ASSERT_NO_FATAL_FAILURE(waitForTheMenu());
        ASSERT_NO_FATAL_FAILURE(openTheTest());
        ASSERT_NO_FATAL_FAILURE(startTheRun());
        ASSERT_NO_FATAL_FAILURE(waitForThePresentation());
    }
};

TEST_F(WideScreenTest, TextsStandInTheMiddleOfStretchedWindows)
{
    ASSERT_NO_FATAL_FAILURE(startOn(QSize(1920, 1080)));
    keepWindowPicture(form(), "task-1920-stretched");
    const QImage question = form().Image2()->picture().convertToFormat(QImage::Format_RGB32);
    const auto [qLeft, qRight] = inkSpan(question, question.rect().adjusted(6, 6, -6, -6));
    EXPECT_LE(std::abs(qLeft - qRight), question.width() / 20) << qLeft << " left, " << qRight << " right";
    const QImage area = form().Image3()->picture().convertToFormat(QImage::Format_RGB32);
    for (int k = 1; k <= shell->stage().answerWindowCount(); ++k) {
        const QRect w = shell->stage().answerWindow(k).adjusted(4, 4, -4, -4);
        const auto [left, right] = inkSpan(area, w);
        EXPECT_LE(std::abs(left - right), w.width() / 10) << "window " << k << ": " << left << ", " << right;
    }

    // The design's proportions keep the layout's own place: one cell in from the left.
    ASSERT_NO_FATAL_FAILURE(startOn(QSize(1024, 768)));
    keepWindowPicture(form(), "task-1024");
    const QImage even = form().Image2()->picture().convertToFormat(QImage::Format_RGB32);
    const auto [eLeft, eRight] = inkSpan(even, even.rect().adjusted(6, 6, -6, -6));
    EXPECT_GT(eRight, 2 * eLeft) << "left where the layout puts it";
}

} // namespace
