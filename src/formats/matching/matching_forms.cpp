/*
 * Turns a matching task into its answer key, review text, source lines and quiz question, and
 * builds one from source lines. The draft collects pairs and the extra counterpart in take();
 * finish() then lays them out so that concept k and its right counterpart share slot k, with the
 * extra row in slot n + 1. The other functions rely on that layout: count is one more than the
 * number of concepts, so their loops stop before it and the extra is read from slot count.
 */
#include "formats/matching/matching_forms.h"
#include "formats/kit_forms.h"

#include <optional>

namespace {

constexpr int kMaxPairs = 7;

class MatchingDraft : public SourceDraft {
public:
    bool take(const std::string&, const std::string& key, const std::string& value) override
    {
        if (key == "pair") {
            const auto parts = barParts(value);
            if (parts.size() != 2) throw SourceFault{"a pair is written: pair: left item | counterpart"};
            // Checked before the pair is stored, so an eighth pair is refused as soon as it is
            // read. Seven pairs and the extra row fill 8 rows.
            if (static_cast<int>(pairs_.size()) == kMaxPairs)
                throw SourceFault{"a matching task has at most 7 pairs: the screen shows no more left items"};
            pairs_.push_back({sourceText(parts[0], "a left item"), sourceText(parts[1], "a counterpart")});
            return true;
        }
        if (key == "extra") {
            extra_ = sourceText(value, "the extra counterpart");
            return true;
        }
        return false;
    }

    TTestTask finish(TTestTask t) const override
    {
        const int n = static_cast<int>(pairs_.size());
        if (n < 1 || n > kMaxPairs) throw SourceFault{"a matching task has 1 to 7 pairs"};
        for (int k = 1; k <= n; ++k) {
            t.variants[k] = pairs_[k - 1].first;
            t.counterparts[k] = t.correct[k] = pairs_[k - 1].second;
            t.letters[k] = static_cast<unsigned char>('a' + k - 1);
        }
        // Leaving out the extra line and writing "--" there come to the same. The row is stored
        // either way: 4 pairs give count 5, with "--" in slot 5.
        t.noExtraCounterpart = !extra_ || *extra_ == "--";
        t.counterparts[n + 1] = t.correct[n + 1] = t.noExtraCounterpart ? Text("--") : *extra_;
        for (int k = 1; k <= n + 1; ++k) t.counterpartLetters[k] = static_cast<unsigned char>('A' + k - 1);
        t.count = n + 1;
        t.countLine = t.items = n;
        return t;
    }

private:
    std::vector<std::pair<Text, Text>> pairs_;
    std::optional<Text> extra_;
};

} // namespace

std::string matchingKey(const TTestTask& t) { return firstLetters(t.count - 1); }

std::string matchingReviewLines(const TTestTask& t, const TTaskOutcome& o)
{
    const auto slot = [](int k) { return static_cast<std::size_t>(k); };
    std::string out;
    for (int k = 1; k < t.count && k <= kSlots; ++k) {
        // A mark is 13 plus the row: 15 gives row 2 and the letter B, 13 gives row 0 and "none".
        // The range check must come before the row indexes counterparts, since marks can be read
        // back from a result file.
        const int row = static_cast<unsigned char>(byteAt(o.selectionMarks, slot(k))) - 13;
        const bool chosen = row >= 1 && row <= t.count && row <= kSlots;
        out += "   " + utf8Of(t.variants[slot(k)]) + " -> " +
               (chosen ? std::string(1, static_cast<char>('A' + row - 1)) + " " + quotedText(t.counterparts[slot(row)])
                       : std::string("none")) +
               "\n";
    }
    return out;
}

std::unique_ptr<SourceDraft> matchingDraft() { return std::make_unique<MatchingDraft>(); }

std::string matchingSourceLines(const TTestTask& t)
{
    std::string out;
    for (int k = 1; k < t.count; ++k) out += "pair: " + utf8Of(t.variants[k]) + " | " + utf8Of(t.correct[k]) + "\n";
    if (!t.noExtraCounterpart) out += "extra: " + utf8Of(t.correct[t.count]) + "\n";
    return out;
}

QuizQuestion matchingQuestion(const TTestTask& t)
{
    QuizQuestion q;
    q.kind = QuizKind::Matching;
    q.word = "matching";
    q.text = t.text;
    for (int k = 1; k < t.count; ++k) q.pairs.push_back({t.variants[k], t.correct[k]});
    if (!t.noExtraCounterpart) q.extra = t.correct[t.count];
    return q;
}
