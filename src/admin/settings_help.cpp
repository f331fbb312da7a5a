/*
 * Loads the help text into the box as plain text, then lays character formats over the few lines
 * listed in a table. The table goes by line number, so a line added to or taken from the text
 * shifts the titles below it, and their numbers must follow.
 */
#include "admin/settings_help.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

namespace {

struct LineLook {
    int line;
    QColor colour;
    int points; // 0: the box's own size
    bool underline;
};

const LineLook kLooks[] = {
    {1, QColor(0, 0, 128), 12, false},   {67, QColor(0, 0, 128), 12, false}, {91, QColor(0, 0, 128), 12, false},
    {3, QColor(0, 128, 0), 12, true},    {39, QColor(0, 128, 0), 12, true},  {102, QColor(0, 128, 0), 0, false},
    {108, QColor(255, 0, 0), 0, false},
};

} // namespace

void fillSettingsHelp(QTextEdit* box, double scale)
{
    QStringList lines;
    for (const char* l : settingsHelpLines()) lines << QString::fromUtf8(l);
    box->setPlainText(lines.join('\n'));
    QTextDocument* doc = box->document();
    for (const LineLook& look : kLooks) {
        const QTextBlock block = doc->findBlockByNumber(look.line - 1);
        if (!block.isValid()) continue;
        QTextCursor c(block);
        c.select(QTextCursor::BlockUnderCursor);
        c.movePosition(QTextCursor::StartOfBlock);
        // BlockUnderCursor can take in the separator before the block; these two moves narrow the
        // selection to the line's own text.
        c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        QTextCharFormat f;
        f.setForeground(look.colour);
        f.setFontWeight(QFont::Bold);
        f.setFontUnderline(look.underline);
        if (look.points > 0) f.setFontPointSize(look.points * scale);
        // Merging changes just the properties set above, so a look with 0 points keeps its size,
        // while 12 points at scale 1.5 become 18.
        c.mergeCharFormat(f);
    }
    box->moveCursor(QTextCursor::Start);
}
