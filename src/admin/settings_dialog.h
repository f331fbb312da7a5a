// TForm2, "Установки": the open test's settings in four tabs (work mode,
// controls and time; grading, weights and the password; random order with
// ranges and linked tasks; help). "Ок" writes the test's settings file;
// the settings then take effect at the next opening of the test.
#pragma once
#include "content/test_settings.h"

#include <QDialog>

#include <array>
#include <filesystem>
#include <string>

class DigitGrid;
class LinkStrip;
class NewPasswordBox;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QSlider;
class QSpinBox;
class QTabBar;
class QTextEdit;
class QWidget;

// What the dialog needs of the open test besides its settings.
struct SettingsDialogTest {
    std::filesystem::path folder;
    int tasks = 0;
    std::array<int, kMaxTasks + 1> items{}; // by number in the test file
    int factoryPassword = 0;
};

class TForm2 : public QDialog {
    Q_OBJECT
public:
    enum Tab { SettingsTab, GradingTab, SortingTab, HelpTab };

    // scale: the main window's uniform scale, which the dialog grows by.
    explicit TForm2(QWidget* owner, double scale = 1);

    // Fills the dialog from the test's settings; both password boxes empty.
    void prepare(const TTestSettings& settings, const SettingsDialogTest& test);
    // Shows it on its first tab with "Ок" enabled, its left top at `at`.
    void showAt(QPoint at);

    // Its controls, for the window tests.
    QTabBar* tabs() const { return tabs_; }
    QPushButton* okButton() const { return ok_; }
    QRadioButton* modeButton(TWorkMode mode) const { return modes_[static_cast<std::size_t>(mode)]; }
    QCheckBox* gradeBox() const { return grade_; }
    QCheckBox* percentBox() const { return percent_; }
    QCheckBox* personificationBox() const { return personification_; }
    QCheckBox* delayBox() const { return delay_; }
    QCheckBox* noNavigationBox() const { return noNavigation_; }
    QCheckBox* compiledOrderBox() const { return compiledOrder_; }
    QSlider* timeBar() const { return time_; }
    QLabel* timeLabel() const { return timeLabel_; }
    QLineEdit* gradingEdit() const { return grading_; }
    QComboBox* guessingList() const { return guessing_; }
    QRadioButton* weightButton() const { return weightOn_; }
    DigitGrid* weightGrid() const { return weights_; }
    QLabel* weightSum() const { return sum_; }
    QPushButton* autoButton() const { return auto_; }
    QLineEdit* currentPasswordBox() const { return current_; }
    QWidget* newPasswordBox() const;
    QCheckBox* sortingBox() const { return sorting_; }
    QRadioButton* rangesButton() const { return rangesOn_; }
    QRadioButton* linkButton() const { return linkOn_; }
    QSpinBox* rangeCount() const { return rangeCount_; }
    DigitGrid* rangeGrid() const { return ranges_; }
    QLabel* errorLabel() const { return error_; }
    LinkStrip* linkStrip() const { return strip_; }
    QScrollBar* stripScroll() const { return scroll_; }
    QPushButton* clearLinksButton() const { return clearLinks_; }
    QTextEdit* helpBox() const { return help_; }
    const std::array<int, kMaxTasks + 1>& links() const { return links_; }

signals:
    // The settings file has been written.
    void saved();

private:
    double scale_ = 1;
    void build();
    void tabChanged(int tab);
    void showTab(int tab);
    void modeChosen(TWorkMode mode);
    void showWeights(bool editable);
    void weightsEdited();
    void autoSetting();
    void currentTyped(const QString& text);
    void newPasswordChanged();
    void rangeCountChanged(int count);
    bool checkRangesNow();
    void rangesChosen();
    void linkingChosen();
    void taskClicked(int task);
    void clearLinks();
    void drawStrip(bool withRanges = true);
    void timeChanged(int minutes);
    void pressOk();
    TTestSettings edited() const;

    TTestSettings base_;
    SettingsDialogTest test_;
    std::string currentText_;
    bool guessingTouched_ = false;
    std::array<int, kMaxTasks + 1> links_{};
    std::vector<TaskRange> validRanges_;
    int pending_ = 0;

    QTabBar* tabs_ = nullptr;
    QPushButton* ok_ = nullptr;
    QGroupBox *modeGroup_ = nullptr, *controlGroup_ = nullptr, *timeGroup_ = nullptr;
    std::array<QRadioButton*, 5> modes_{};
    QCheckBox *grade_ = nullptr, *percent_ = nullptr, *personification_ = nullptr, *delay_ = nullptr,
              *noNavigation_ = nullptr, *compiledOrder_ = nullptr;
    QSlider* time_ = nullptr;
    QLabel* timeLabel_ = nullptr;

    QGroupBox* gradingGroup_ = nullptr;
    QLineEdit* grading_ = nullptr;
    QComboBox* guessing_ = nullptr;
    QRadioButton* weightOn_ = nullptr;
    DigitGrid* weights_ = nullptr;
    QLabel *sumCaption_ = nullptr, *sum_ = nullptr;
    QPushButton* auto_ = nullptr;
    QGroupBox* passwordPanel_ = nullptr;
    QLineEdit* current_ = nullptr;
    NewPasswordBox* new_ = nullptr;

    QWidget* sortingPanel_ = nullptr;
    QCheckBox* sorting_ = nullptr;
    QRadioButton *rangesOn_ = nullptr, *linkOn_ = nullptr;
    QSpinBox* rangeCount_ = nullptr;
    DigitGrid* ranges_ = nullptr;
    QLabel* error_ = nullptr;
    LinkStrip* strip_ = nullptr;
    QScrollBar* scroll_ = nullptr;
    QPushButton* clearLinks_ = nullptr;

    QTextEdit* help_ = nullptr;
};
