/*
 * Forwards the calls that record a finished run straight to the stage, which queues and composes
 * the drawing.
 */
#include "shell/main_result_screen.h"
#include "shell/main_stage.h"

// Hides the press hint and nothing else.
void MainResultScreen::stopIconSpin() { stage_.hidePressHint(); }

void MainResultScreen::showCompletedFlower(int petals, int completed) { stage_.drawFlower(petals, completed, false); }

// Zero is the count of free hints used.
void MainResultScreen::drawModeIcon(TWorkMode mode) { stage_.drawModeIcon(mode, 0); }

void MainResultScreen::showProgress(int items, int errors, const Text& text)
{
    stage_.showProgress(items, errors, text);
}

void MainResultScreen::showBest(const Text& text) { stage_.showBest(text); }

void MainResultScreen::playSound(std::string_view name) { stage_.playSound(name); }
