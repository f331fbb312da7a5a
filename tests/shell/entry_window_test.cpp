// Typed answers in the main window: keys with their native scan codes reach
// the answer lines in the language of the selector, the line's key rule
// refuses what a line cannot take, and OK judges and colours the lines.
#include "main_window_fixture.h"
#include "content/appearance_settings.h"
#include "views/entry/entry_lines.h"
#include "support/entry_tasks.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QFontInfo>
#include <QLineEdit>
#include "platform/font_catalogue.h"

namespace {

// A key of the desktop's US layout: its X11 keycode, Qt key and text.
struct DesktopKey {
    quint32 keycode;
    int key;
    const char* text;
};

constexpr DesktopKey kKeyR{27, Qt::Key_R, "r"}, kKeyB{56, Qt::Key_B, "b"}, kKeyBracket{35, Qt::Key_BracketRight, "]"},
    kKeyD{40, Qt::Key_D, "d"}, kKeyC{54, Qt::Key_C, "c"}, kKeyA{38, Qt::Key_A, "a"}, kKeyT{28, Qt::Key_T, "t"},
    kKeySpace{65, Qt::Key_Space, " "}, kKeyBackspace{22, Qt::Key_Backspace, "\b"};

class EntryWindowTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        folder = makeTempFolder("entry");
        const std::vector<TTestTask> tasks = {
            entryTask("Дайте відповіді.", {{"Столиця України", {"Київ"}}, {"кіт англійською", {"cat"}}}),
            entryTask("Ще раз англійською.", {{"кіт", {"cat"}}}),
        };
        TTestSettings s = runSettings(2);
        s.delay = true; // the judged lines stay until OK
        testFolder = installTest(folder, kSet, kTest, tasks, s);
        ASSERT_NO_FATAL_FAILURE(startTheProgram());
    }

    // Keys go to the control with the focus of the active window; the
    // offscreen screen gives the main window back no activation of its own
    // once the drop-down list has closed.
    void activate()
    {
        QApplication::setActiveWindow(&form());
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form()));
    }

    EntryLines& entry() { return shell->stage().entryLines(); }

    // A key as the desktop delivers it to the control with the focus.
    void press(const DesktopKey& k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QString text = QString::fromLatin1(k.text);
        if (modifiers & Qt::ShiftModifier) text = text.toUpper();
        QKeyEvent down(QEvent::KeyPress, k.key, modifiers, k.keycode, 0, 0, text);
        QApplication::sendEvent(target, &down);
        QKeyEvent up(QEvent::KeyRelease, k.key, modifiers, k.keycode, 0, 0, text);
        QApplication::sendEvent(target, &up);
    }

    QColor background(int line)
    {
        QLineEdit* l = entry().line(line);
        return l->grab().toImage().pixelColor(l->width() - 6, l->height() / 2);
    }

    void chooseLanguage(int row)
    {
        QComboBox* selector = entry().selector();
        selector->showPopup();
        QAbstractItemView* list = selector->view();
        ASSERT_TRUE(waitUntil([list] { return list->isVisible(); }));
        // The list takes no release that comes right after it opened (that
        // would be the press that opened it).
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        const QRect item = list->visualRect(list->model()->index(row, 0));
        QWidget* viewport = list->viewport();
        const QPoint at(viewport->width() / 2, item.center().y());
        for (QEvent::Type type : {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
            const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
            QMouseEvent e(type, at, viewport->mapToGlobal(at), button, held, Qt::NoModifier);
            QApplication::sendEvent(viewport, &e);
        }
        ASSERT_TRUE(waitUntil([list] { return !list->isVisible(); }));
    }
};

TEST_F(EntryWindowTest, APupilTypesTheAnswersInTheLanguagesChosen)
{
    ASSERT_NO_FATAL_FAILURE(waitForTheMenu());
    ASSERT_NO_FATAL_FAILURE(openTheTest());
    ASSERT_NO_FATAL_FAILURE(startTheRun());
    ASSERT_NO_FATAL_FAILURE(activate());

    QLineEdit* first = entry().line(1);
    QLineEdit* second = entry().line(2);
    ASSERT_TRUE(first->isVisible() && second->isVisible());
    EXPECT_FALSE(entry().line(3)->isVisible());
    const QRect window = shell->stage().answerWindow(1);
    EXPECT_EQ(first->geometry().top(), window.top() + window.height()) << "directly below its window";
    EXPECT_EQ(background(1), QColor(255, 255, 128));
    ASSERT_TRUE(entry().selector()->isVisible()) << "the full-screen mode shows the selector";
    EXPECT_EQ(entry().selectorPanel()->text(), QString::fromLatin1(" UK"));
    EXPECT_EQ(QApplication::focusWidget(), first);

    // Ukrainian from the keys of a US desktop.
    ASSERT_NO_FATAL_FAILURE(press(kKeyR, Qt::ShiftModifier));
    for (const DesktopKey& k : {kKeyB, kKeyBracket, kKeyD}) ASSERT_NO_FATAL_FAILURE(press(k));
    EXPECT_EQ(first->text(), QString::fromUtf8("Київ"));
    EXPECT_EQ(p().outcome(1).given[1], cpText("Київ")) << "every change reaches the run";

    // English for the second line.
    ASSERT_NO_FATAL_FAILURE(chooseLanguage(1));
    EXPECT_EQ(entry().selectorPanel()->text(), QString::fromLatin1(" EN"));
    EXPECT_EQ(shell->stage().language(), InputLanguage::English);
    second->setFocus();
    ASSERT_TRUE(waitUntil([second] { return second->hasFocus(); }));
    ASSERT_NO_FATAL_FAILURE(press(kKeySpace));
    EXPECT_EQ(second->text(), QString()) << "no space at the start";
    for (const DesktopKey& k : {kKeyC, kKeyA, kKeyT, kKeySpace, kKeySpace}) ASSERT_NO_FATAL_FAILURE(press(k));
    EXPECT_EQ(second->text(), QString::fromLatin1("cat ")) << "no space after a space";

    click(form().Image10());
    ASSERT_TRUE(waitUntil([this] { return p().run.wait; }));
    EXPECT_EQ(second->text(), QString::fromLatin1("cat")) << "the judged line is tidied";
    EXPECT_EQ(background(1), QColor(64, 255, 128));
    EXPECT_EQ(background(2), QColor(64, 255, 128));
    EXPECT_TRUE(first->isReadOnly());
    EXPECT_EQ(p().outcome(1).answerRecord, cpText("Київ|cat"));
    EXPECT_EQ(p().run.errorTotal, 0);

    // The next task keeps English; a full line takes Backspace only.
    click(form().Image10());
    ASSERT_TRUE(waitUntil([this] { return p().run.position == 2 && !p().run.taskAreaLocked; }));
    EXPECT_EQ(entry().selectorPanel()->text(), QString::fromLatin1(" EN"));
    EXPECT_FALSE(second->isVisible());
    ASSERT_EQ(QApplication::focusWidget(), first);
    EXPECT_EQ(first->text(), QString());
    for (int i = 0; i < 27; ++i) ASSERT_NO_FATAL_FAILURE(press(kKeyA));
    EXPECT_EQ(first->text(), QString(26, QLatin1Char('a'))) << "the 27th character is refused";
    ASSERT_NO_FATAL_FAILURE(press(kKeyBackspace));
    EXPECT_EQ(first->text().size(), 25);
    EXPECT_EQ(p().outcome(2).given[1], Text(25, 'a'));

    // Keys typed at the selector change nothing.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(entry().selector(), &key);
    EXPECT_EQ(entry().selector()->currentIndex(), 1);
    EXPECT_EQ(p().inputLanguage, InputLanguage::English);
}

// A typed answer reads beside its prompt: the line's text is about as tall
// as the prompt's, as far as the room down to the next window lets it, and
// the line stays out of that window.
TEST_F(EntryWindowTest, TheTypedAnswerReadsBesideItsPrompt)
{
    for (const QSize screen : {QSize(1024, 768), QSize(1920, 1080)}) {
        SCOPED_TRACE(screen.width());
        shell.reset();
        // The run left on the first screen is not to be taken up on the second.
        for (const auto& f : files::regularFiles(testFolder))
            if (f.ends_with(".jrn")) std::filesystem::remove(testFolder / f);
        screenSize = screen;
        ASSERT_NO_FATAL_FAILURE(startTheProgram());
        ASSERT_NO_FATAL_FAILURE(waitForTheMenu());
        ASSERT_NO_FATAL_FAILURE(openTheTest());
        ASSERT_NO_FATAL_FAILURE(startTheRun());
        ASSERT_NO_FATAL_FAILURE(activate());
        entry().line(1)->setText(QString::fromUtf8("Київ"));
        entry().line(2)->setText(QString::fromLatin1("cat"));
        keepWindowPicture(form(), "entry-lines-" + std::to_string(screen.width()));
        const int cell = shell->stage().answersCell();
        ASSERT_GT(cell, 0);
        const int prompt = FontCatalogue::pixelsOfPoints(cell + cell / 3);
        for (int k = 1; k <= 2; ++k) {
            QLineEdit* line = entry().line(k);
            const int typed = QFontInfo(line->font()).pixelSize();
            EXPECT_GE(typed * 10, prompt * 6) << "line " << k << ": " << typed << " px beside a " << prompt << " px prompt";
            EXPECT_LE(QFontMetrics(line->font()).height(), line->height()) << "the text fits its line";
        }
        EXPECT_LT(entry().line(1)->geometry().bottom(), shell->stage().answerWindow(2).top());
    }
}

// In the windowed mode of a screen wider than 800 pixels the selector shows
// as well: the keys are the program's own, and without it no Latin letter
// could be typed.
TEST_F(EntryWindowTest, TheWindowedModeShowsTheSelectorAndEnglishCanBeTyped)
{
    shell.reset();
    AppearanceSettings windowed;
    windowed.fullScreen = false;
    ASSERT_TRUE(WriteAppearance(folder, windowed));
    screenSize = QSize(1920, 1080);
    ASSERT_NO_FATAL_FAILURE(startTheProgram());
    ASSERT_FALSE(form().layout().fullScreen);
    ASSERT_NO_FATAL_FAILURE(waitForTheMenu());
    ASSERT_NO_FATAL_FAILURE(openTheTest());
    ASSERT_NO_FATAL_FAILURE(startTheRun());
    ASSERT_NO_FATAL_FAILURE(activate());
    ASSERT_TRUE(entry().selector()->isVisible());
    keepWindowPicture(form(), "entry-windowed-1920");
    ASSERT_NO_FATAL_FAILURE(chooseLanguage(1));
    entry().line(2)->setFocus();
    ASSERT_TRUE(waitUntil([this] { return entry().line(2)->hasFocus(); }));
    for (const DesktopKey& k : {kKeyC, kKeyA, kKeyT}) ASSERT_NO_FATAL_FAILURE(press(k));
    EXPECT_EQ(entry().line(2)->text(), QString::fromLatin1("cat"));
}

} // namespace
