// What recording a finished run shows, drawn by the main window's stage.
// The result-name stamps belong to the review of a recorded run and are not
// drawn yet.
#pragma once
#include "results/result_screen.h"

class MainStage;

class MainResultScreen : public ResultScreen {
public:
    explicit MainResultScreen(MainStage& stage) : stage_(stage) {}

    void stopIconSpin() override;
    void showCompletedFlower(int petals, int completed) override;
    void stampResultName(const std::string&, bool) override {}
    void drawModeIcon(TWorkMode mode) override;
    void showProgress(int items, int errors, const Text& text) override;
    void stampCandidateName(const std::string&) override {}
    void showBest(const Text& text) override;
    void showFinalState() override {}
    void playSound(std::string_view name) override;

private:
    MainStage& stage_;
};
