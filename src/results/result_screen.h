// What recording a finished run shows on the main window. The main window
// implements it over its own drawing; tests record the calls.
#pragma once
#include "content/test_settings.h"
#include "core/text.h"
#include <string>
#include <string_view>

class ResultScreen {
public:
    virtual ~ResultScreen() = default;
    // The spinning mode icon stops; its static picture is drawn over the
    // icon's background piece.
    virtual void stopIconSpin() = 0;
    // Credit: the flower with the completed petals, the final name stamp.
    virtual void showCompletedFlower(int petals, int completed) = 0;
    virtual void stampResultName(const std::string& name, bool sorted) = 0;
    virtual void drawModeIcon(TWorkMode mode) = 0;
    // The progress disc with items and errors and its text (may be empty).
    virtual void showProgress(int items, int errors, const Text& text) = 0;
    // A name tried while a free one is sought: bold, dark red.
    virtual void stampCandidateName(const std::string& name) = 0;
    // Credit: the best result over the attempts (empty: nothing drawn).
    virtual void showBest(const Text& text) = 0;
    // The finished run may now be stepped through.
    virtual void showFinalState() = 0;
    virtual void playSound(std::string_view name) = 0;
};

// For recording without a window (the kit).
class SilentResultScreen : public ResultScreen {
public:
    void stopIconSpin() override {}
    void showCompletedFlower(int, int) override {}
    void stampResultName(const std::string&, bool) override {}
    void drawModeIcon(TWorkMode) override {}
    void showProgress(int, int, const Text&) override {}
    void stampCandidateName(const std::string&) override {}
    void showBest(const Text&) override {}
    void showFinalState() override {}
    void playSound(std::string_view) override {}
};
