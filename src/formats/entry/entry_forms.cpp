/*
 * Builds a typed-answer task from its source lines and turns a task back into the kit's text
 * forms. EntryDraft gathers prompts and answers in the order they come, and finish then copies its
 * zero-based lists into the task's slots, which count from 1. The other functions read the slots
 * again for the key, the source, the quiz question and the review.
 */
#include "formats/entry/entry_forms.h"
#include "formats/entry/entry_text.h"
#include "formats/kit_forms.h"

#include <algorithm>

namespace {

constexpr int kMaxLines = 3;

class EntryDraft : public SourceDraft {
public:
    // Returns false for a key that is not a direct entry key; a known key with bad content throws
    // SourceFault instead.
    bool take(const std::string&, const std::string& key, const std::string& value) override
    {
        if (key == "prompt") {
            prompts_.push_back(sourceText(value, "a prompt"));
            // The list is added together with its prompt, so both vectors stay equally long and
            // answers_.back() belongs to the latest prompt. Several answer lines under one prompt
            // therefore add up.
            answers_.emplace_back();
            return true;
        }
        if (key != "answer") return false;
        if (prompts_.empty()) throw SourceFault{"answer: lines follow their prompt: line"};
        for (const auto& a : barParts(value)) {
            if (a.empty()) throw SourceFault{"an accepted answer is empty"};
            Text answer = sourceText(a, "an answer");
            // What the pupil's answer line can never hold could never be matched.
            if (answer.size() > kLineCapacity)
                throw SourceFault{"an accepted answer is longer than the 26 characters an answer line holds"};
            Text typed = answer;
            // An underscore counts as a space in this check: "5_6" passes as "5 6", while "_5"
            // turns into " 5", tidies to "5" and is refused. A lone "_" is let through because it
            // accepts an empty line.
            std::replace(typed.begin(), typed.end(), '_', ' ');
            if (typed != " " && normalisedLine(typed) != typed)
                throw SourceFault{"an accepted answer has spaces at an end or two together, which a typed line never has"};
            answers_.back().push_back(std::move(answer));
        }
        return true;
    }

    TTestTask finish(TTestTask t) const override
    {
        const int n = static_cast<int>(prompts_.size());
        if (n < 1 || n > kMaxLines) throw SourceFault{"direct entry has 1 to 3 prompt: lines"};
        for (int k = 1; k <= n; ++k) {
            t.variants[k] = prompts_[k - 1];
            const auto& list = answers_[k - 1];
            // Checked before the copying below, so a list that is too long never reaches the
            // answer table.
            if (list.size() > kAnswersPerLine) throw SourceFault{"an entry line accepts at most 12 answers"};
            t.entryAnswerCount[k] = static_cast<int>(list.size());
            for (std::size_t l = 0; l < list.size(); ++l) t.answerTable[k][l + 1] = list[l];
        }
        t.count = t.countLine = t.items = n;
        return t;
    }

private:
    std::vector<Text> prompts_;
    std::vector<std::vector<Text>> answers_;
};

} // namespace

// A line without answers leaves its part empty but keeps its bar: "8" on the first line and
// nothing on the second give "8|".
std::string entryKey(const TTestTask& t)
{
    std::string s;
    for (int k = 1; k <= t.count; ++k) {
        if (k > 1) s += "|";
        if (t.entryAnswerCount[k] > 0) s += utf8Of(t.answerTable[k][1]);
    }
    return s;
}

std::string entryReviewLines(const TTestTask& t, const TTaskOutcome& o)
{
    std::string out;
    for (int k = 1; k <= t.count && k <= kSlots; ++k)
        out += "   line " + std::to_string(k) + ": " + quotedText(o.given[static_cast<std::size_t>(k)]) + "\n";
    return out;
}

std::unique_ptr<SourceDraft> entryDraft() { return std::make_unique<EntryDraft>(); }

std::string entrySourceLines(const TTestTask& t)
{
    std::string out;
    for (int k = 1; k <= t.count; ++k) {
        out += "prompt: " + utf8Of(t.variants[k]) + "\n";
        // The draft accepts a prompt without an answer line and gives it an empty list, so leaving
        // the line out loses nothing.
        if (t.entryAnswerCount[k] == 0) continue;
        out += "answer: ";
        for (int l = 1; l <= t.entryAnswerCount[k]; ++l) out += (l > 1 ? " | " : "") + utf8Of(t.answerTable[k][l]);
        out += "\n";
    }
    return out;
}

QuizQuestion entryQuestion(const TTestTask& t)
{
    QuizQuestion q;
    q.kind = QuizKind::ShortAnswer;
    q.word = "direct entry";
    q.text = t.text;
    for (int k = 1; k <= t.count; ++k) {
        QuizLine line{t.variants[k], {}};
        for (int l = 1; l <= t.entryAnswerCount[k]; ++l) line.answers.push_back(t.answerTable[k][l]);
        q.lines.push_back(line);
    }
    return q;
}
