// The typing and lookup rules of the appearance and options dialog, apart
// from its widgets so that they read as plain rules.
#pragma once
#include <QColor>
#include <QString>

#include <optional>

// What a key typed into the general results file name becomes: refused
// (nothing), or the character to insert. Characters no file name of the
// journal may hold are refused; the Ukrainian і becomes the Latin i.
std::optional<QChar> resultsFileCharacter(QChar typed);
inline constexpr int kResultsFileMaxLength = 29;

// The colour swatches of the dialog's lists, by place 0..7: the text colour
// index each place offers.
int colourIndexAtPlace(int place);
int placeOfColourIndex(int index);

// The caption text rotated left by one character per tick.
QString rotatedCaption(const QString& caption, int ticks);

// The dialog's colours under a theme; none for a theme without its own.
struct DialogColours {
    QColor dialog, tabStrip, selectedTab, otherTabs, namesList, dropDowns;
};
std::optional<DialogColours> dialogColoursFor(const QString& theme);
