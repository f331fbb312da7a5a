// The hot keys of the main window: help and about, the pointer speed, the
// clock and progress colours, and the text colours, styles and backgrounds
// of the task on screen. Each acts only where its condition holds, and none
// while a presentation step is pending.
#pragma once
#include "session/task_format.h"
#include "session/program.h"


class MainStage;
class RunEngine;
class ShellActions;
class Timers;

class HotKeys {
public:
    HotKeys(Program& program, MainStage& stage, Timers& timers, RunEngine& engine, ShellActions& shell);

    // True when the key was one of the hot keys (taken or refused).
    bool press(int key);

private:
    bool taskCurrent() const;
    bool windowSelected() const;
    void answersBackgroundKey();
    void insertKey();

    Program& program_;
    MainStage& stage_;
    Timers& timers_;
    RunEngine& engine_;
    ShellActions& shell_;
};
