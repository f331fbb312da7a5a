/*
 * Turns a choice task into the kit's text forms and builds one from source lines. The draft
 * collects "+" and "-" lines one at a time, and its finish step checks them and lays them out in
 * the task's slots, correct variants first. The free functions work from a finished task, and the
 * answer key and the quiz question of a single choice rely on that layout: slot 1 is taken as the
 * right variant without a look at the correct texts.
 */
#include "formats/choice/choice_forms.h"
#include "formats/kit_forms.h"

namespace {

constexpr int kMaxVariants = 7;

// The sign must stand alone or be followed by a space: "+ 5" starts a variant, "+5" does not and
// is left for others to take.
bool startsVariant(const std::string& l, char sign)
{
    return l.rfind(std::string(1, sign) + " ", 0) == 0 || l == std::string(1, sign);
}

class ChoiceDraft : public SourceDraft {
public:
    bool take(const std::string& l, const std::string&, const std::string&) override
    {
        if (startsVariant(l, '+')) return correct_.push_back(sourceText(trimmedLine(l.substr(1)), "a variant")), true;
        if (startsVariant(l, '-')) return wrong_.push_back(sourceText(trimmedLine(l.substr(1)), "a variant")), true;
        return false;
    }

    TTestTask finish(TTestTask t) const override
    {
        const int n = static_cast<int>(correct_.size() + wrong_.size());
        if (n < 1 || n > kMaxVariants) throw SourceFault{"a choice task has 1 to 7 variants (+ and - lines)"};
        if (correct_.empty()) throw SourceFault{"a choice task needs a correct variant (a + line)"};
        if (t.format == TTaskFormat::SingleChoice && correct_.size() != 1)
            throw SourceFault{"a single choice task has exactly one + line"};
        // With two "+" lines and one "-" line, slots 1 and 2 get the correct variants, slot 3 the
        // wrong one, and the letters run A, B, C. Slot 3 gets no correct text, and that is how the
        // other forms tell a wrong variant.
        int k = 0;
        for (const auto& v : correct_) t.variants[++k] = v, t.correct[k] = v;
        for (const auto& v : wrong_) t.variants[++k] = v;
        for (int i = 1; i <= n; ++i) t.letters[i] = static_cast<unsigned char>('A' + i - 1);
        t.count = t.countLine = n;
        t.correctCount = static_cast<int>(correct_.size());
        t.items = t.format == TTaskFormat::SingleChoice ? 1 : t.correctCount;
        return t;
    }

private:
    std::vector<Text> correct_, wrong_;
};

} // namespace

std::string choiceKey(const TTestTask& t) { return t.format == TTaskFormat::SingleChoice ? "A" : firstLetters(t.correctCount); }

std::string choiceReviewLines(const TTestTask& t, const TTaskOutcome& o)
{
    std::string out;
    for (int k = 1; k <= t.count && k <= kSlots; ++k)
        out += std::string("   ") + (byteAt(o.selectionMarks, static_cast<std::size_t>(k)) == '1' ? "[x] " : "[ ] ") +
               utf8Of(t.variants[static_cast<std::size_t>(k)]) + "\n";
    return out;
}

std::unique_ptr<SourceDraft> choiceDraft() { return std::make_unique<ChoiceDraft>(); }

std::string choiceSourceLines(const TTestTask& t)
{
    std::string out;
    // Slot 1 of a single choice is written with "+" even when its correct text is empty; elsewhere
    // an empty correct text means "-".
    for (int k = 1; k <= t.count; ++k)
        out += (t.correct[k].empty() && !(k == 1 && t.format == TTaskFormat::SingleChoice) ? "- " : "+ ") +
               utf8Of(t.variants[k]) + "\n";
    return out;
}

QuizQuestion choiceQuestion(const TTestTask& t)
{
    QuizQuestion q;
    q.kind = QuizKind::Choice;
    q.word = t.format == TTaskFormat::SingleChoice      ? "single choice"
             : t.format == TTaskFormat::MultipleChoiceN ? "multiple choice with N"
                                                        : "multiple choice";
    q.text = t.text;
    q.single = t.format == TTaskFormat::SingleChoice;
    q.tellsCorrectCount = t.format == TTaskFormat::MultipleChoiceN;
    q.correctCount = t.correctCount;
    for (int k = 1; k <= t.count; ++k)
        q.variants.push_back({t.variants[k], q.single ? k == 1 : !t.correct[k].empty()});
    return q;
}
