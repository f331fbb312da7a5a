// What the main window's format views share: the program, the window they
// draw on, the fonts and pictures, the stage around them, and the way back
// to the run engine for the pupil's acts.
#pragma once
#include "session/program.h"
#include "session/pupil_act.h"
#include <functional>

class FontCatalogue;
class MainStage;
class TForm1;
struct PictureList;

struct ViewContext {
    Program& program;
    TForm1& form;
    const FontCatalogue& fonts;
    const PictureList& pictures;
    MainStage& stage;
    // Hands a pupil's act to the run engine; set once the engine exists.
    std::function<void(const PupilAct&)> act;
};
