/*
 * Closes a finished run on screen; settling comes before the drawing and the sound, which read the
 * completedCount and score it sets.
 */
#include "session/recording_steps.h"

void prepareRecording(Program& p, Stage& stage)
{
    TRunState& run = p.run;
    const TWorkMode mode = p.settings.mode;
    // An Ended run becomes Closed here, so iconArmed() turns false.
    run.disarm();
    stage.diagram.stopIconSpin();
    settleFinishedRun(p);
    if (mode == TWorkMode::Credit) stage.diagram.drawFlower(p.taskCount(), run.completedCount, false);
    stage.diagram.drawModeIcon(mode, run.freeHintsUsed);
    if (mode == TWorkMode::Hint || mode == TWorkMode::Training || mode == TWorkMode::ControlWork)
        stage.diagram.showProgress(run.itemsCounted, run.errorTotal,
                                   progressText(run.itemsCounted, run.errorTotal, p.settings.showPercent));
    stage.sound.playSound(p.score.sound);
}
