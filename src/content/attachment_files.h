// The attachment of a task: a file beside the test file named only from the
// task's number in the test file ("D" + n + ".bmp", ".txt" or ".rtf"), so
// that nothing a test file holds can make the program open a file outside
// the test folder.
#pragma once
#include "core/text.h"

#include <filesystem>

enum class AttachmentKind { None, Picture, Page, Text };

struct AttachmentFile {
    AttachmentKind kind = AttachmentKind::None;
    std::filesystem::path path;
};

// The picture wins, then the one-line text page, then the text; letter case
// is ignored, links and anything but a regular file are not attachments.
AttachmentFile findAttachment(const std::filesystem::path& testFolder, int taskNumber);

// The plain text of an RTF document: control words, control symbols and the
// groups that hold no text (font and colour tables, styles, document
// information, pictures) removed; paragraph and line ends become line
// breaks, \'hh escapes their cp1251 byte. The other bytes stay as they are.
Text rtfPlainText(TextView rtf);
