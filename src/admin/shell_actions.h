// What the menu and the hot keys ask of the program as a whole.
#pragma once
#include <QImage>

#include <functional>

class ResultReview;

class ShellActions {
public:
    virtual ~ShellActions() = default;
    virtual void stopStartSequence() = 0;
    virtual void cleanExit() = 0;
    virtual void openHelp() = 0;   // "Довідка"
    virtual void openAbout() = 0;  // "Про програму"
    virtual void hideMonitoring() = 0;
    // The monitoring window with its charts, over the open test's results.
    virtual void openMonitoring() = 0;
    // The same window with the result chart of the result in review.
    virtual void openResultChart() = 0;
    // The result in review sent to the journal again, as its file holds it.
    virtual void resendResult() = 0;
    virtual const QImage& desktopPicture() const = 0;
    // A test has just been opened: an interrupted run of it on this PC may
    // be taken up again.
    virtual void offerResume() = 0;
    // A teacher's command behind the test's password ("Установки", "Очистка ",
    // "Моніторинг", Insert): `granted` runs once the password is accepted, at
    // once when the test is under the installation's factory password.
    virtual void askPassword(std::function<void()> granted) = 0;
    // The appearance and options dialog, one tick after its caption was clicked.
    virtual void openAppearance() = 0;
    // The review of recorded runs (the "Результат" menu, the step button,
    // the Insert key).
    virtual ResultReview& review() = 0;
    // "Робочій стіл" cleared in the appearance dialog: the desktop is locked
    // away until the program ends (windowed mode only; once).
    virtual void lockDesktop() = 0;
    virtual bool desktopLocked() const = 0;
};
