/*
 * Collects the starred lines of a task in the right order and, in finish, numbers them from 1 into
 * the task's slots; the other functions read those slots back as text or as a quiz question. As
 * the lines arrive already ordered, variants and correct start out the same and the letters run A,
 * B, C.
 */
#include "formats/sequence/sequence_forms.h"
#include "formats/kit_forms.h"

namespace {

constexpr int kMaxItems = 7;

class SequenceDraft : public SourceDraft {
public:
    bool take(const std::string& l, const std::string&, const std::string&) override
    {
        // A lone "*" is let through as an empty item, while "*x" without the space is not a line
        // of this format.
        if (l.rfind("* ", 0) != 0 && l != "*") return false;
        items_.push_back(sourceText(trimmedLine(l.substr(1)), "an item"));
        return true;
    }

    TTestTask finish(TTestTask t) const override
    {
        const int n = static_cast<int>(items_.size());
        if (n < 2 || n > kMaxItems) throw SourceFault{"a sequence has 2 to 7 items (* lines)"};
        for (int k = 1; k <= n; ++k) {
            t.variants[k] = t.correct[k] = items_[k - 1];
            t.letters[k] = static_cast<unsigned char>('A' + k - 1);
            // Equal items could trade places without the order reading differently, so they are
            // refused.
            for (int j = 1; j < k; ++j)
                if (t.correct[j] == t.correct[k]) throw SourceFault{"two items of a sequence are the same"};
        }
        t.count = t.countLine = t.correctCount = t.items = n;
        return t;
    }

private:
    std::vector<Text> items_;
};

} // namespace

std::string sequenceKey(const TTestTask& t) { return firstLetters(t.count); }

std::string sequenceReviewLines(const TTestTask& t, const TTaskOutcome& o)
{
    std::string out;
    // kSlots bounds the index into the outcome's slots whatever count says.
    for (int k = 1; k <= t.count && k <= kSlots; ++k)
        out += "   " + std::to_string(k) + ". " + utf8Of(o.given[static_cast<std::size_t>(k)]) + "\n";
    return out;
}

std::unique_ptr<SourceDraft> sequenceDraft() { return std::make_unique<SequenceDraft>(); }

std::string sequenceSourceLines(const TTestTask& t)
{
    std::string out;
    for (int k = 1; k <= t.count; ++k) out += "* " + utf8Of(t.correct[k]) + "\n";
    return out;
}

QuizQuestion sequenceQuestion(const TTestTask& t)
{
    QuizQuestion q;
    q.kind = QuizKind::Ordering;
    q.word = "sequence";
    q.text = t.text;
    for (int k = 1; k <= t.count; ++k) q.items.push_back(t.correct[k]);
    return q;
}
