// The answer lines of a direct entry task and the language selector.
// Keys reach a line in the language of the selector and pass the line's
// key rule first; every change of a line goes to the run engine.
#pragma once
#include "platform/keyboard_language_filter.h"
#include "formats/entry/entry_view.h"
#include "views/view_context.h"

#include <QColor>

#include <array>
#include <memory>

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QWidget;
struct ScreenLayout;

class EntryLines : public EntryView, public LanguageSelectorPort {
public:
    explicit EntryLines(ViewContext& context);
    ~EntryLines() override;

    void hideControls() override;
    void showLines(int count) override;
    void showRecordedLines(const std::vector<Text>& texts) override;
    void setLineText(int line, const Text& text) override;
    void colourLine(int line, LineColour colour) override;
    void lockLines() override;
    void showSelector(InputLanguage language) override;
    void showLanguage(InputLanguage language) override;

    // F5 and F7: the lines take the answers' text colour and weight.
    void applyTextLook(const QColor& colour, bool bold);

    QLineEdit* line(int k) const { return lines_[static_cast<std::size_t>(k)]; }
    QComboBox* selector() const { return selector_; }
    QLabel* selectorPanel() const { return panel_; }

private:
    class SelectorKeys;

    void build();
    void placeLine(int k);
    void paintLine(int k);
    bool keyTaken(QWidget* target, const QKeyEvent& key) const;

    ViewContext& context_;
    std::array<QLineEdit*, 4> lines_{};
    std::array<LineColour, 4> colours_{};
    QColor textColour_{8, 8, 8};
    bool bold_ = false;
    QComboBox* selector_ = nullptr;
    QLabel* panel_ = nullptr;
    std::unique_ptr<KeyboardLanguageFilter> keys_;
    std::unique_ptr<SelectorKeys> selectorKeys_;
};
