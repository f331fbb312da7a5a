// The help tab of the settings dialog: our own text of every setting, its
// titles coloured and sized by their line numbers.
#pragma once
#include <vector>

class QTextEdit;

// UTF-8 lines, line 1 first.
const std::vector<const char*>& settingsHelpLines();

// Fills the read-only box with the lines: 1, 67 and 91 navy, bold, 12
// points; 3 and 39 green, bold, underlined, 12 points; 102 green, bold;
// 108 red, bold.
// scale: the dialog's, which the headings' sizes follow.
void fillSettingsHelp(QTextEdit* box, double scale = 1);
