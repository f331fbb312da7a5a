/*
 * Holds the text steps shared by importing: splitting a question at its gaps or its last line, and
 * writing a finished task as statements of our source language. The splitters work on mark-up, so
 * a reader has to convert its text first and let the gap marks pass through.
 */
#include "kit/quiz_file.h"

namespace kit {
namespace {

const std::string kBreak = "\xC2\xB6";
const std::string kBlank = "\xE2\x80\xB9"; // our fill-in marker

void replaceAll(std::string& s, const std::string& what, const std::string& with)
{
    // Moves past the inserted text, so a replacement that contains the searched string cannot loop
    // forever.
    for (std::size_t at = 0; (at = s.find(what, at)) != std::string::npos; at += with.size()) s.replace(at, what.size(), with);
}

std::string joined(const std::vector<std::string>& parts, const char* between)
{
    std::string s;
    for (std::size_t i = 0; i < parts.size(); ++i) s += (i ? between : "") + parts[i];
    return s;
}

} // namespace

// The closing "@@" keeps picture 1 from matching inside the placeholder of picture 12.
std::string picturePlaceholder(int variant) { return "@@picture-" + std::to_string(variant) + "@@"; }

std::string sourceOfTask(const QuizTask& t)
{
    // Indexed by the value of QuizTask::Kind, so the order here must follow the enum.
    static const char* names[] = {"single", "multiple", "multiple-n", "sequence", "matching", "entry", "completion"};
    std::string s = std::string("[") + names[static_cast<int>(t.kind)] + "]\n";
    s += "text: " + t.text + "\n";
    switch (t.kind) {
    case QuizTask::Kind::Single:
    case QuizTask::Kind::Multiple:
    case QuizTask::Kind::MultipleN:
        for (const auto& [text, correct] : t.variants) s += (correct ? "+ " : "- ") + text + "\n";
        break;
    case QuizTask::Kind::Sequence:
        for (const auto& item : t.items) s += "* " + item + "\n";
        break;
    case QuizTask::Kind::Matching:
        for (const auto& [left, right] : t.pairs) s += "pair: " + left + " | " + right + "\n";
        if (t.extra) s += "extra: " + *t.extra + "\n";
        break;
    case QuizTask::Kind::Entry:
        for (const auto& [prompt, answers] : t.entries) {
            s += "prompt: " + prompt + "\n";
            if (!answers.empty()) s += "answer: " + joined(answers, " | ") + "\n";
        }
        break;
    case QuizTask::Kind::Completion:
        s += "passage: " + t.passage + "\n";
        for (const auto& choices : t.blanks) {
            std::vector<std::string> marked = choices;
            // The source marks the correct choice with "+", and in blanks that is the first one.
            if (!marked.empty()) marked[0] = "+" + marked[0];
            s += "blank: " + joined(marked, " | ") + "\n";
        }
        break;
    }
    return s;
}

void splitCloze(const std::string& markup, QuizTask& task)
{
    std::string passage = markup;
    replaceAll(passage, kGapMark, kBlank);
    const auto firstBlank = passage.find(kBlank);
    // Looks backwards from the first gap, so later breaks stay in the passage: "A¶B ‹ c¶d" gives
    // the heading "A" and the passage "B ‹ c¶d". With no gap, the last break of the whole text
    // splits it.
    const auto lastBreak = passage.rfind(kBreak, firstBlank);
    if (lastBreak == std::string::npos) {
        task.text = "Доповніть текст.";
        task.passage = passage;
    } else {
        task.text = passage.substr(0, lastBreak);
        task.passage = passage.substr(lastBreak + kBreak.size());
    }
}

std::string withoutGaps(std::string markup)
{
    replaceAll(markup, kGapMark, "…");
    return markup;
}

std::pair<std::string, std::string> splitPrompt(const std::string& markup)
{
    const auto at = markup.rfind(kBreak);
    if (at == std::string::npos) return {markup, ""};
    // "A¶B¶C" gives "A¶B" and the prompt "C"; the break itself belongs to neither.
    return {markup.substr(0, at), markup.substr(at + kBreak.size())};
}

} // namespace kit
