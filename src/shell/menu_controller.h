// The main menu: the caption row's colour states and hover rules, the
// drop-down windows of the "Тест" and "Результат" captions, the command dispatcher that
// carries out a chosen item one timer tick later, and the exit command with
// its question in the title window.
#pragma once
#include "presentation/exit_question.h"
#include "session/program.h"
#include "session/stage.h"

#include <QObject>
#include <QString>
#include <QElapsedTimer>
#include <QTimer>

class MainStage;
class RunEngine;
class ShellActions;
class TForm1;
class TForm6;
class Timers;

class MenuController : public QObject {
    Q_OBJECT
public:
    MenuController(Program& program, TForm1& form, TForm6& dropDown, MainStage& stage, RunEngine& engine,
                   Timers& timers, ShellActions& shell);

    void hover(MenuCaption caption);
    void click(MenuCaption caption);
    // A press on the window's own surface or on the OK button.
    void surfacePressed();
    bool exitQuestionShown() const { return exitQuestion_; }
    // The OK button withdraws the exit question.
    void withdrawExitQuestion();
    // The pointer over the title window, and a click in it.
    void titleHover(QPoint at);
    void titleClick(QPoint at);

    // The drop-down's item, carried out by the dispatcher.
    void itemChosen(const QString& caption);
    void dispatch();
    bool waitForTheTransition();
    // The test of the current set under its menu caption, as its item opens it.
    void openTest(const QString& caption);
    // The help window opened (its caption "?" highlighted, the others
    // transparent) or closed (the "?" transparent again).
    void helpShown(bool shown);

signals:
    // "Установки" clicked while it is lit: the settings, behind the password.
    void settingsChosen();

private:
    bool isHighlighted(MenuCaption c) const;
    void makeTransparent(MenuCaption c);
    void highlight(MenuCaption c);
    void openTestList();
    // The page of the open test's results, with the teacher's commands under it.
    void openResultList(int page);
    void dispatchResultItem(const QString& item);
    void exitCommand();

    Program& program_;
    TForm1& form_;
    TForm6& dropDown_;
    MainStage& stage_;
    RunEngine& engine_;
    Timers& timers_;
    ShellActions& shell_;
    QTimer dispatcher_;
    QElapsedTimer waiting_;
    static constexpr qint64 kLongestWaitMs = 3000;
    QString chosen_;
    // The list the drop-down shows, and which page of results.
    enum class List { None, Tests, Results } list_ = List::None;
    int resultPage_ = 0;
    bool exitQuestion_ = false;
    ExitZone zone_ = ExitZone::None;
};
