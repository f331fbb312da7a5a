// One act of the pupil, as the window, the kit's scripted runs and the
// tests hand it to the run engine. Everything a run depends on besides the
// clock arrives as one of these, so a run can be kept and replayed act by act.
#pragma once
#include "core/text.h"

enum class ActKind {
    Ok,             // the OK button
    Skip,           // the skip button
    Petal,          // index: the petal clicked (0 for none)
    ModeIcon,       // the work-mode icon in the diagram
    Abort,          // the exit command while the run clock runs
    WindowClick,    // index: the answer window clicked
    LetterChosen,   // matching: index the concept, value the row (1-based)
    FillInChosen,   // completion: index the blank, text the choice
    LineText,       // direct entry: index the line, text its whole new text
    SymbolKey,      // restoration: index the key (1-based), or kSpaceKey / kDeletionKey
    TypedCharacter, // restoration: value the cp1251 code typed on the keyboard
    PointerSpeed,   // restoration: value -1 faster (right arrow), +1 slower (left arrow)
    Language,       // value: the InputLanguage chosen in the selector
    CardName,       // the card's typed name field: text its whole new text
    CardPupil,      // the card's pupil list: text the chosen line
    CardClass,      // the card's class panels: value the number (0 none), text the letter
};

// The two extra keys of the symbol keyboard.
constexpr int kSpaceKey = 100;
constexpr int kDeletionKey = 101;

// The acts on the task on screen, which the engine hands to its format.
constexpr bool isTaskAreaAct(ActKind kind)
{
    switch (kind) {
    case ActKind::WindowClick:
    case ActKind::LetterChosen:
    case ActKind::FillInChosen:
    case ActKind::LineText:
    case ActKind::SymbolKey:
    case ActKind::TypedCharacter:
    case ActKind::PointerSpeed: return true;
    default: return false;
    }
}

struct PupilAct {
    ActKind kind = ActKind::Ok;
    int index = 0;
    int value = 0;
    Text text;
};
