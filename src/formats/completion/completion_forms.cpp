/*
 * Builds a completion task from its source lines and turns a finished task into its answer key,
 * review lines, source lines and quiz question. The draft takes the number, passage and blank
 * lines in any order, and the checks that need them all together wait for the finish step. In each
 * blank the correct choice is kept first, and the key, the source lines and the quiz question
 * depend on that. They must therefore get a task whose rows have not been mixed.
 */
#include "formats/completion/completion_forms.h"
#include "formats/kit_forms.h"

#include <algorithm>
#include <optional>

namespace {

constexpr unsigned char kBlankMark = 0x8B; // '‹' in a passage
constexpr std::size_t kMaxBoxes = 10;
constexpr std::size_t kMaxListed = 12;

class CompletionDraft : public SourceDraft {
public:
    // A key that is not one of these three returns false, which tells the caller the line was not
    // taken. A second passage or number line replaces the first, while blank lines add up.
    bool take(const std::string&, const std::string& key, const std::string& value) override
    {
        if (key == "number") {
            number_ = sourceNumber(value, "number", 0, 1000);
            numberGiven_ = true;
        } else if (key == "passage") {
            passage_ = sourceText(value, "the passage");
        } else if (key == "blank") {
            takeBlank(value);
        } else {
            return false;
        }
        return true;
    }

    TTestTask finish(TTestTask t) const override
    {
        if (!passage_) throw SourceFault{"a completion task needs its passage: line"};
        const int blanks = static_cast<int>(blanks_.size());
        if (blanks < 1 || blanks > 10) throw SourceFault{"a completion task has 1 to 10 blank: lines"};
        int marks = 0;
        // The cast is needed because a signed char holding the mark would be negative and never
        // equal 0x8B.
        for (char c : *passage_) marks += static_cast<unsigned char>(c) == kBlankMark;
        // The numbers must match exactly: three marks with two blank lines are refused, as a box
        // is placed for each blank line.
        if (marks != blanks)
            throw SourceFault{"the passage marks " + std::to_string(marks) + " blanks with ‹ but there are " +
                              std::to_string(blanks) + " blank: lines"};
        // The first blank sets the number for all, since the task stores a single choice count.
        // The test for an empty list above must come first, or there would be no first blank to
        // look at.
        const int choices = static_cast<int>(blanks_[0].size());
        if (choices < 2 || choices > 12) throw SourceFault{"a blank offers 2 to 12 choices"};
        for (int b = 1; b <= blanks; ++b) {
            if (static_cast<int>(blanks_[b - 1].size()) != choices)
                throw SourceFault{"every blank offers the same number of choices"};
            // The draft counts from 0 and the task from 1. Row 1 receives the correct choice,
            // which takeBlank has already moved to the front.
            for (int r = 1; r <= choices; ++r) t.answerTable[r][b] = blanks_[b - 1][r - 1];
            t.correct[b] = t.answerTable[1][b];
        }
        for (int b = 1; b <= kAnswersPerLine; ++b)
            for (int r = 1; r <= kSlots; ++r) t.choiceLetters[r][b] = static_cast<unsigned char>('A' + r - 1);
        t.variants[1] = *passage_;
        t.blankCount = t.items = blanks;
        t.choiceCount = choices;
        // The result file keeps count variants of the task: one, so that a
        // review has the passage.
        t.count = t.countLine = numberGiven_ ? number_ : 1;
        return t;
    }

private:
    void takeBlank(const std::string& value)
    {
        // Refused where it is written: the screen has ten fill-in boxes,
        // each listing at most twelve choices.
        if (blanks_.size() >= kMaxBoxes)
            throw SourceFault{"a completion task has at most 10 blank: lines (ten fill-in boxes on the screen)"};
        std::vector<Text> choices;
        // Holds the 1-based position of the choice marked "+", with 0 for none so far; a second
        // mark is refused.
        int correctAt = 0;
        for (auto c : barParts(value)) {
            if (!c.empty() && c[0] == '+') {
                if (correctAt) throw SourceFault{"a blank has one correct choice marked with +"};
                correctAt = static_cast<int>(choices.size()) + 1;
                c = trimmedLine(c.substr(1));
            }
            // Tested after the sign is cut off, so a lone "+" is refused as well.
            if (c.empty()) throw SourceFault{"a choice is empty"};
            choices.push_back(sourceText(c, "a choice"));
        }
        if (choices.size() > kMaxListed)
            throw SourceFault{"a blank offers at most 12 choices (a fill-in box lists twelve), not " +
                              std::to_string(choices.size())};
        // Moves the marked choice to the front and keeps the others in order: "a | b | +c | d" has
        // position 3 and becomes c, a, b, d. Without a mark nothing moves, and the first choice
        // counts as the correct one.
        if (correctAt > 1) std::rotate(choices.begin(), choices.begin() + correctAt - 1, choices.begin() + correctAt);
        blanks_.push_back(choices);
    }

    int number_ = 0;
    bool numberGiven_ = false;
    std::optional<Text> passage_;
    std::vector<std::vector<Text>> blanks_; // the correct choice first
};

} // namespace

// The correct choice carries the letter A, so three blanks give "AAA".
std::string completionKey(const TTestTask& t) { return std::string(static_cast<std::size_t>(t.blankCount), 'A'); }

std::string completionReviewLines(const TTestTask& t, const TTaskOutcome& o)
{
    std::string out;
    for (int b = 1; b <= t.blankCount && b <= kSlots; ++b)
        out += "   blank " + std::to_string(b) + ": " + quotedText(o.given[static_cast<std::size_t>(b)]) + "\n";
    return out;
}

std::unique_ptr<SourceDraft> completionDraft() { return std::make_unique<CompletionDraft>(); }

std::string completionSourceLines(const TTestTask& t)
{
    std::string out;
    // A number of 1 is left out because the draft supplies 1 when the line is absent.
    if (t.countLine != 1) out += "number: " + std::to_string(t.countLine) + "\n";
    out += "passage: " + utf8Of(t.variants[1]) + "\n";
    for (int b = 1; b <= t.blankCount; ++b) {
        // Row 1 gets the "+" without a comparison with the correct text.
        out += "blank: +" + utf8Of(t.answerTable[1][b]);
        for (int r = 2; r <= t.choiceCount; ++r) out += " | " + utf8Of(t.answerTable[r][b]);
        out += "\n";
    }
    return out;
}

QuizQuestion completionQuestion(const TTestTask& t)
{
    QuizQuestion q;
    q.kind = QuizKind::Gaps;
    q.word = "completion";
    q.text = t.text;
    q.passage = t.variants[1];
    // Each gap lists its choices in row order, the correct one first.
    for (int b = 1; b <= t.blankCount; ++b) {
        std::vector<Text> choices;
        for (int r = 1; r <= t.choiceCount; ++r) choices.push_back(t.answerTable[r][b]);
        q.gaps.push_back(choices);
    }
    return q;
}
