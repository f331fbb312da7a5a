// What a pupil does with the mouse on a sequence task (clicks that swap the
// windows until the order is right) and on a completion task (the fill-in
// boxes' lists opened and a choice clicked), for the window tests.
#pragma once
#include "main_window_fixture.h"

#include <QAbstractItemView>

// Swaps the windows of the sequence task on screen into the correct order.
inline void putInOrder(Shell& shell, Program& p)
{
    QWidget* area = shell.mainWindow().Image3();
    const int n = p.currentTask().count;
    for (int i = 1; i <= n; ++i) {
        const auto wanted = static_cast<unsigned char>('A' + i - 1);
        int j = i;
        while (j <= n && p.currentOutcome().givenLetters[static_cast<std::size_t>(j)] != wanted) ++j;
        ASSERT_LE(j, n);
        if (j == i) continue;
        QTest::mouseClick(area, Qt::LeftButton, {}, shell.stage().answerWindow(j).center());
        QTest::mouseClick(area, Qt::LeftButton, {}, shell.stage().answerWindow(i).center());
    }
}

// Opens the list of fill-in box k with the mouse and clicks the choice
// carrying the letter.
inline void chooseInBox(Shell& shell, Program& p, int k, char letter)
{
    FillInList* box = shell.stage().completionBoxes().box(k);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isVisible());
    const TTestTask& t = p.currentTask();
    Text choice;
    for (int r = 1; r <= t.choiceCount; ++r)
        if (t.choiceLetters[static_cast<std::size_t>(r)][static_cast<std::size_t>(k)] == static_cast<unsigned char>(letter))
            choice = t.answerTable[static_cast<std::size_t>(r)][static_cast<std::size_t>(k)];
    const int index = box->findText(QString::fromStdString(cp1251::toUtf8(choice)));
    ASSERT_GE(index, 0);
    QTest::mousePress(box, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([box] { return box->view()->isVisible(); })) << "the list of box " << k << " opens with the mouse";
    QTest::mouseRelease(box, Qt::LeftButton);
    // A release just after the list opened belongs to the opening press.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QAbstractItemView* list = box->view();
    const QPoint at = list->visualRect(box->model()->index(index, 0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(waitUntil([box] { return !box->view()->isVisible(); }));
}

// The letters of the choices, one per blank.
inline void fillIn(Shell& shell, Program& p, const std::string& letters)
{
    for (std::size_t b = 0; b < letters.size(); ++b)
        ASSERT_NO_FATAL_FAILURE(chooseInBox(shell, p, static_cast<int>(b) + 1, letters[b]));
}
