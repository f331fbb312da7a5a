// The test source language as the formats read and write their tasks in
// it: the lines of a task after its "[name]" line, checked as they come.
// docs/test-source.md describes the language.
#pragma once
#include "content/test_task.h"

#include <string>
#include <string_view>
#include <vector>

// A source line or a task that the language does not allow.
struct SourceFault {
    std::string message;
};

std::string trimmedLine(std::string_view s);
// A value as the test holds it (cp1251); SourceFault for a character the
// code page has not, or the end-of-file byte.
Text sourceText(const std::string& utf8, const char* what);
// "a | b | c" as its trimmed parts.
std::vector<std::string> barParts(const std::string& value);
int sourceNumber(const std::string& value, const char* what, int lo, int hi);
// yes/no, on/off, 1/0, так/ні, true/false.
bool sourceYesNo(const std::string& value, const char* what);

// One task as it is being read: its format's lines one by one, then the
// task in its canonical arrangement.
class SourceDraft {
public:
    virtual ~SourceDraft() = default;
    // A line of the task (the whole line, and its key and value around the
    // first ":"); false when it means nothing to the format.
    virtual bool take(const std::string& line, const std::string& key, const std::string& value) = 0;
    // The task from what was read, its format and text already set;
    // SourceFault when the lines do not make a whole task.
    virtual TTestTask finish(TTestTask task) const = 0;
};
