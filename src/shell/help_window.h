// TForm9, "Довідка": the program's help, modal above the main window. Five
// topic links jump within the text; the window grows and shrinks in three
// height steps through its maximise and minimise commands; its colours
// follow the colour theme.
#pragma once
#include "core/text.h"
#include "presentation/screen_layout.h"
#include "shell/help_text.h"

#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>

class FontCatalogue;
class QLabel;
class QTextEdit;
class HelpLink;

class TForm9 : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 294, kHeight = 369, kStepHeight = 95;

    // scale: the main window's uniform scale, which the window grows by.
    TForm9(const FontCatalogue& fonts, QWidget* owner, double scale = 1);

    // ShowHelp: placed over the task area of the main window, formatted,
    // coloured by the theme (its cp1251 name) and shown modally.
    void showHelp(const ScreenLayout& layout, QRect mainWindow, const Text& themeName);

    void linkClicked(HelpTopic topic);
    void linkHovered(HelpTopic topic);
    // The window's own maximise and minimise commands: one height step each.
    void maximiseCommand();
    void minimiseCommand();

    int heightStep() const { return step_; }
    QTextEdit* text() const { return text_; }
    HelpLink* link(HelpTopic topic) const { return links_[static_cast<std::size_t>(topic)]; }
    // The number of the text's first visible displayed line, counted from 0.
    int firstVisibleLine() const;
    // The displayed line on which a topic's heading starts.
    int headingLine(HelpTopic topic) const;
    QString captionText() const { return windowTitle(); }
    bool animating() const { return caption_.isActive(); }

    // The main window's caption "?" follows the window: highlighted while it is open.
    void setOnShownChanged(std::function<void(bool)> changed) { shownChanged_ = std::move(changed); }

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void formatText();
    void applyColours(const Text& themeName);
    void setHeightStep(int step);
    void captionTick();
    int linesVisible() const;

    QLabel* picture_ = nullptr;
    QWidget* linkPanel_ = nullptr;
    std::array<HelpLink*, kHelpTopics> links_{};
    QTextEdit* text_ = nullptr;
    int step_ = 0;
    QTimer caption_;
    int captionTicks_ = 0;
    QString rolling_;
    std::function<void(bool)> shownChanged_;
    const FontCatalogue& fonts_;
    double scale_ = 1;
};

// One topic link: bold navy, blue under the pointer, underlined once clicked.
class HelpLink : public QWidget {
    Q_OBJECT
public:
    HelpLink(const QString& caption, QWidget* parent);
    QString caption() const { return caption_; }
    void setLook(QColor colour, bool underlined);
    QColor colour() const { return colour_; }
    bool underlined() const { return underlined_; }

signals:
    void clicked();
    void hovered();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;

private:
    QString caption_;
    QColor colour_{0, 0, 128};
    bool underlined_ = false;
};
