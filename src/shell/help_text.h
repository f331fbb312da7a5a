// The help window's text: its lines in order, each with the looks it is
// given at every opening, and the five topics its links jump to.
#pragma once
#include <QRgb>

#include <vector>

// How a look changes its line; the numbers are the kinds of the look table.
enum class HelpKind {
    Regular = 0,
    Bold = 1,
    Italic = 2,
    Underlined = 3,
    BoldUnderlined = 4,
    BoldItalic = 5,
    Marker = 6,     // the first two characters: a symbol in the colour and size
    Comic = 7,      // the whole line in the colour, in the rounded hand face
    Lead = 8,       // the first 14 characters bold, in the colour and size
    WideMarker = 9, // the first four characters: a symbol in the colour and size
};

struct HelpLook {
    int points;
    HelpKind kind;
    QRgb colour;
};

enum class HelpTopic { None = -1, Menu = 0, Formats, Work, Results, HotKeys };
constexpr int kHelpTopics = 5;

struct HelpLine {
    const char* text; // UTF-8
    std::vector<HelpLook> looks;
    HelpTopic heading = HelpTopic::None;
};

const std::vector<HelpLine>& helpLines();

// The link captions, in the order of HelpTopic, top to bottom.
extern const char* const kHelpLinkCaptions[kHelpTopics];
