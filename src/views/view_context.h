// What the main window gives the views of the task formats: its surface and
// task area with their layout, the fonts and pictures, the way back to the
// run engine for the pupil's acts, and the few things of the stage around
// them that the views ask (ViewHost). Nothing else of the window or the
// program reaches a view.
#pragma once
#include "platform/keyboard_translator.h"
#include "presentation/screen_layout.h"
#include "presentation/text_slots.h"
#include "session/keyboard_language.h"
#include "session/pupil_act.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <optional>

class FontCatalogue;
class PictureBox;
struct MainScreenLook;
struct PictureList;

// The text colours and styles in force (the hot keys F5 to F8 change them).
struct TextLook {
    QColor question{8, 8, 8};
    QColor answers{8, 8, 8};
    bool questionBold = false;
    bool answersBold = false;
};

class ViewHost {
public:
    virtual ~ViewHost() = default;

    // The answer windows of the task on screen, in task-area pixels.
    virtual int answerWindowCount() const = 0;
    virtual QRect answerWindow(int k) const = 0;
    // The cell of the answer windows' texts as last drawn (their common size).
    virtual int answersCell() const = 0;
    // The one answer window of a completion task (the tall one for a long
    // passage): the passage drawn with room reserved at its blanks.
    virtual FillInPlaces showPassageWindow(const Text& passage, const markup::FillInLengths& lengths, bool tall) = 0;
    virtual void clearTaskArea() = 0;
    // The text slots the views render into (the counterparts window: slot 16).
    virtual TextSlots& textSlots() = 0;
    virtual const TextLook& currentTextLook() const = 0;
    // The pictures of the theme in force; nothing before one is applied.
    virtual const MainScreenLook* look() const = 0;
    // The answers background in force: the theme's, or the plain one of F10.
    virtual std::optional<QImage> answersBackground() const = 0;

    // The language typed keys are translated into, and the translator.
    virtual InputLanguage language() const = 0;
    virtual void setLanguage(InputLanguage language) = 0;
    virtual const KeyboardTranslator& keyboardTranslator() const = 0;

    // What the views need of the run: the folder of the test open in the
    // menu (empty once its run is recorded) and of the test in memory (their
    // pictures), the folder of the current set (its title; empty for none),
    // whether a recorded run is on screen, and two options of the appearance.
    virtual std::filesystem::path openTestFolder() const = 0;
    virtual std::filesystem::path loadedTestFolder() const = 0;
    virtual std::filesystem::path setFolder() const = 0;
    virtual bool reviewing() const = 0;
    virtual bool keyboardAccess() const = 0;
    virtual bool registersByList() const = 0;
};

struct ViewContext {
    // The main window: the views' own windows and controls stand on it.
    QWidget& window;
    // The task area ("Image3"), where the views draw and place their controls.
    PictureBox& taskArea;
    const ScreenLayout& layout;
    const FontCatalogue& fonts;
    const PictureList& pictures;
    ViewHost& host;
    // Hands a pupil's act to the run engine; set once the engine exists.
    std::function<void(const PupilAct&)> act;
};
