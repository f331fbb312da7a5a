// The appearance and options dialog "Оформлення" (TForm3): the look of the
// main screen, the working conditions of the installation and the class
// lists, in three tabs. "OK" writes the settings file and asks the program
// to apply it; the dialog stays open and takes the colours of the theme.
#pragma once
#include "session/program.h"

#include <QColor>
#include <QDialog>
#include <QTimer>

#include <array>
#include <optional>

class ClassListEditor;
class FontCatalogue;
class MessagePort;
class PasswordPrompt;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSlider;
class QStackedWidget;
class QTabBar;
class ShellActions;

// Where the dialog opens and which screen modes it may offer.
struct AppearanceDialogPlace {
    QRect mainWindow;      // on the screen
    int taskAreaWidth = 385;
    double sx = 1, sy = 1, s = 1;
    int screenWidth = 1024;
};

class TForm3 : public QDialog {
    Q_OBJECT
public:
    // scale: the main window's uniform scale, which the dialog grows by.
    TForm3(Program& program, ShellActions& shell, MessagePort& messages, const FontCatalogue& fonts, QWidget* owner,
           double scale = 1);

    // Fills every control from the settings in force and shows the dialog on
    // its "Налаштування" tab.
    void openAt(const AppearanceDialogPlace& place);
    // The question colour picked in the dialog since the program started.
    std::optional<QColor> pickedQuestionColour() const { return pickedQuestionColour_; }
    // The values the controls hold, over those in force.
    AppearanceSettings chosenSettings() const;
    void pressOk();
    void selectTab(int tab);
    // The prompt for the installation's password in front of the dialog
    // ("Очистити" asks it).
    PasswordPrompt& passwordPrompt() const { return *prompt_; }

signals:
    // The settings file has been written: the program applies it.
    void applied();
    // The dialog has gone: the menu caption returns to its normal look.
    void closedByUser();

protected:
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLookTab(QWidget* page);
    void buildOptionsTab(QWidget* page);
    void fillLists();
    void setControls(const AppearanceSettings& s);
    void recolour(const QString& theme);
    void captionTick();
    void clearResultsFile();
    void archiveResultsFile(const Text& name);
    void enableOk();
    bool addressKey(int field, QKeyEvent* key);
    bool resultsFileKey(QKeyEvent* key);

    Program& program_;
    ShellActions& shell_;
    MessagePort& messages_;
    AppearanceDialogPlace place_;
    std::optional<QColor> pickedQuestionColour_;

    QTabBar* tabs_;
    QStackedWidget* pages_;
    QPushButton* ok1_;
    QPushButton* ok2_;
    QComboBox *programBackground_, *questionBackground_, *answerBackground_, *theme_, *effect_;
    QComboBox *questionColour_, *answerColour_;
    QPushButton *questionBold_, *answersBold_;
    QComboBox *testSet_, *resultsFile_;
    QPushButton* clear_;
    PasswordPrompt* prompt_;
    QColor dialogColour_;
    QCheckBox *server_, *sound_, *desktop_, *fullScreen_, *proportional_, *keyboard_, *byList_;
    QCheckBox *clockFrame_, *clockColour_;
    std::array<QLineEdit*, 4> address_{};
    QSlider* pointer_;
    ClassListEditor* classes_;

    QTimer captionTimer_;
    QString caption_;
    int captionTicks_ = 0;
};
