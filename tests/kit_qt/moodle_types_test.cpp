// Every question type Moodle's own XML export writes for a plain course, in
// the shape that export gives it (CDATA texts, general feedback, grades,
// combined feedback, answer formats): each becomes our task with the same
// right answers, or is named with its line and the reason it is not carried.
#include "core/files.h"
#include "kit/moodle_xml_qt.h"
#include "kit/quiz_steps.h"
#include "kit_qt/pupil_view.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace {

// Builds one export of fourteen questions and checks where each ends up after import, compile and
// load. The helpers return pieces of XML as strings; the test joins them and keeps a list of
// Expected rows in the same order. A row with seen text is collected and later compared with the
// loaded tasks, while a row without it must be named in the error output with its line, number and
// reason. At the end the imported source is run to its score.
int importQt(const kit::Args& args, std::FILE* out, std::FILE* err)
{
    return kit::importVerb(args, out, err, kit::qtQuizReaders());
}

// The text must not hold ]]> itself, as that would end the section early.
std::string cdata(const std::string& s) { return "<![CDATA[" + s + "]]>"; }

// One question as Moodle's export writes it; `rest` is what its type adds.
std::string exported(int id, const std::string& type, const std::string& name, const std::string& html, const std::string& rest)
{
    // Only html is wrapped in CDATA; name goes in raw and must be free of < and &. The test finds
    // a question by its name between text tags, so a name must not equal a whole text that stands
    // earlier in the file.
    return "<!-- question: " + std::to_string(id) + "  -->\n  <question type=\"" + type + "\">\n    <name>\n      <text>" + name +
           "</text>\n    </name>\n    <questiontext format=\"html\">\n      <text>" + cdata(html) +
           "</text>\n    </questiontext>\n    <generalfeedback format=\"html\">\n      <text></text>\n    </generalfeedback>\n"
           "    <defaultgrade>1.0000000</defaultgrade>\n    <penalty>0.3333333</penalty>\n    <hidden>0</hidden>\n"
           "    <idnumber></idnumber>\n" + rest + "  </question>\n\n";
}

// text is written raw, so <p>Київ</p> arrives as a real child element and not as escaped HTML, and
// the import has to gather the words from inside it. more comes last and carries a numerical
// tolerance.
std::string answer(const std::string& fraction, const std::string& text, const std::string& format = "moodle_auto_format",
                   const std::string& more = "")
{
    return "    <answer fraction=\"" + fraction + "\" format=\"" + format + "\">\n      <text>" + text +
           "</text>\n      <feedback format=\"html\">\n        <text></text>\n      </feedback>\n" + more + "    </answer>\n";
}

// None of the expected tasks holds these English sentences, so feedback that leaked into a task
// would fail its comparison.
std::string combinedFeedback()
{
    return "    <correctfeedback format=\"html\">\n      <text>Your answer is correct.</text>\n    </correctfeedback>\n"
           "    <partiallycorrectfeedback format=\"html\">\n      <text>Your answer is partially correct.</text>\n"
           "    </partiallycorrectfeedback>\n    <incorrectfeedback format=\"html\">\n      <text>Your answer is incorrect.</text>\n"
           "    </incorrectfeedback>\n    <shownumcorrect/>\n";
}

std::string choiceOptions(bool single)
{
    return std::string("    <single>") + (single ? "true" : "false") + "</single>\n    <shuffleanswers>true</shuffleanswers>\n"
           "    <answernumbering>abc</answernumbering>\n    <showstandardinstruction>0</showstandardinstruction>\n" + combinedFeedback();
}

// element is dragbox or selectoption. A box is named in [[n]] by its place in the file, so the
// order of the calls matters as much as the groups.
std::string box(const char* element, const std::string& text, int group, bool infinite = false)
{
    return std::string("    <") + element + ">\n      <text>" + text + "</text>\n      <group>" + std::to_string(group) +
           "</group>\n" + (infinite ? "      <infinite/>\n" : "") + "    </" + element + ">\n";
}

// Exactly one of seen and reason is filled in each row.
struct Expected {
    std::string name;
    std::string seen;   // the task as seenTask shows it; empty: not carried
    std::string reason; // why it is not carried
};

TEST(MoodleTypes, EveryTypeOfAnExportBecomesItsTaskOrIsNamedWithItsLine)
{
    // The category takes no number, so Столиця is question 1. The last part of its path is checked
    // below as the title of the test.
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n<!-- question: 0  -->\n  <question type=\"category\">\n"
                      "    <category>\n      <text>$course$/top/За замовчуванням для 7-А</text>\n    </category>\n"
                      "    <info format=\"moodle_auto_format\">\n      <text>Типова категорія для питань курсу.</text>\n"
                      "    </info>\n    <idnumber></idnumber>\n  </question>\n\n";
    xml += exported(11, "multichoice", "Столиця", "<p>Яке місто — столиця <strong>України</strong>?</p>",
                    choiceOptions(true) + answer("100", "<p>Київ</p>", "html") + answer("0", "<p>Львів</p>", "html") +
                        answer("0", "<p>Одеса</p>", "html"));
    // Two halves make up the full marks, so 2 and 3 are both right; the negative shares belong to
    // wrong variants.
    xml += exported(12, "multichoice", "Прості", "<p>Позначте прості числа.</p>",
                    choiceOptions(false) + answer("50", "<p>2</p>", "html") + answer("50", "<p>3</p>", "html") +
                        answer("-50", "<p>4</p>", "html") + answer("-50", "<p>9</p>", "html"));
    // The file lists true first, but false is right, so the expected task starts with +
    // Неправильно.
    xml += exported(13, "truefalse", "Земля", "<p>Земля пласка.</p>", answer("0", "true") + answer("100", "false"));
    // usecase 0 ignores letter case, which the entry task expresses as three written forms:
    // Дніпро, дніпро and ДНІПРО. The * worth 0 catches other answers in Moodle and adds no form.
    xml += exported(14, "shortanswer", "Річка", "<p>Найдовша річка України?</p>",
                    "    <usecase>0</usecase>\n" + answer("100", "Дніпро") + answer("0", "*"));
    xml += exported(15, "numerical", "Рік", "<p>У якому році Україна стала незалежною?</p>",
                    answer("100", "1991", "moodle_auto_format", "      <tolerance>0</tolerance>\n") +
                        "    <units>\n    </units>\n    <unitgradingtype>0</unitgradingtype>\n    <unitpenalty>0.1000000</unitpenalty>\n"
                        "    <showunits>3</showunits>\n    <unitsleft>0</unitsleft>\n");
    xml += exported(16, "numerical", "Пі", "<p>Число π з точністю до сотих?</p>",
                    answer("100", "3.14", "moodle_auto_format", "      <tolerance>0.005</tolerance>\n"));
    xml += exported(17, "matching", "Столиці", "<p>Доберіть столицю до країни.</p>",
                    "    <shuffleanswers>true</shuffleanswers>\n" + combinedFeedback() +
                        "    <subquestion format=\"html\">\n      <text>" + cdata("<p>Україна</p>") +
                        "</text>\n      <answer>\n        <text>Київ</text>\n      </answer>\n    </subquestion>\n"
                        "    <subquestion format=\"html\">\n      <text>" + cdata("<p>Польща</p>") +
                        "</text>\n      <answer>\n        <text>Варшава</text>\n      </answer>\n    </subquestion>\n"
                        "    <subquestion format=\"html\">\n      <text></text>\n      <answer>\n        <text>Мінськ</text>\n"
                        "      </answer>\n    </subquestion>\n");
    // The boxes are all in group 1, so each gap offers the three words with its own right one
    // first: [[2]] is the second box and gives Полтві | Дніпрі | Дунаї.
    xml += exported(18, "ddwtos", "Річки", "<p>Київ стоїть на [[1]], Львів — на [[2]].</p>",
                    "    <shuffleanswers>1</shuffleanswers>\n" + combinedFeedback() + box("dragbox", "Дніпрі", 1) +
                        box("dragbox", "Полтві", 1) + box("dragbox", "Дунаї", 1, true));
    // The number counts over all boxes, while the choices come from one group: [[2]] is the second
    // box, перескочиш, and offers only group 2, перескочиш | побачиш.
    xml += exported(19, "gapselect", "Прислів'я", "<p>Не кажи [[1]], поки не [[2]].</p>",
                    "    <shuffleanswers>1</shuffleanswers>\n" + combinedFeedback() + box("selectoption", "гоп", 1) +
                        box("selectoption", "перескочиш", 2) + box("selectoption", "ох", 1) + box("selectoption", "побачиш", 2));
    // The words after # are feedback on an option and are cut off, so =Рим#Так leaves the right
    // option Рим.
    xml += exported(20, "cloze", "Італія", "<p>Столиця Італії — {1:MULTICHOICE:=Рим#Так~Мілан#Ні~Неаполь#Ні}.</p>",
                    "    <penalty>0.3333333</penalty>\n");
    // SHORTANSWER gives no options to choose from, so this cloze is expected as an entry task with
    // its first paragraph as the text, not as a completion.
    xml += exported(21, "cloze", "Франція", "<p>Столиця Франції:</p><p>{1:SHORTANSWER:=Париж#Так~*#Ні}</p>", "");
    xml += exported(22, "essay", "Твір", "<p>Опишіть свій рідний край.</p>",
                    "    <responseformat>editor</responseformat>\n    <responserequired>1</responserequired>\n"
                    "    <responsefieldlines>15</responsefieldlines>\n    <attachments>0</attachments>\n"
                    "    <attachmentsrequired>0</attachmentsrequired>\n    <graderinfo format=\"html\">\n      <text></text>\n"
                    "    </graderinfo>\n    <responsetemplate format=\"html\">\n      <text></text>\n    </responsetemplate>\n");
    xml += exported(23, "description", "Вступ", "<p>Далі — питання з географії.</p>", "");
    // For ordering the fraction holds a place, 1 to 3, and not a share of the marks.
    xml += exported(24, "ordering", "Події", "<p>Розставте події за часом.</p>",
                    "    <layouttype>VERTICAL</layouttype>\n    <selecttype>ALL</selecttype>\n    <selectcount>0</selectcount>\n"
                    "    <gradingtype>ABSOLUTE_POSITION</gradingtype>\n    <showgrading>SHOW</showgrading>\n"
                    "    <numberingstyle>none</numberingstyle>\n" + combinedFeedback() + answer("1", "<p>Хрещення Русі</p>", "html") +
                        answer("2", "<p>Козацька доба</p>", "html") + answer("3", "<p>Незалежність України</p>", "html"));
    xml += "</quiz>\n";

    // Must keep the order of the questions above, as the place in this list gives the number in
    // the messages: Пі is the sixth row and has to be reported as question 6. Eleven rows are
    // carried and three are not, hence the status 3 below.
    const std::vector<Expected> expected = {
        {"Столиця", "single: Яке місто — столиця *України*?\n+ Київ\n- Львів\n- Одеса", ""},
        {"Прості", "multiple: Позначте прості числа.\n+ 2\n+ 3\n- 4\n- 9", ""},
        {"Земля", "single: Земля пласка.\n+ Неправильно\n- Правильно", ""},
        {"Річка", "entry: Найдовша річка України?\nprompt  = Дніпро | дніпро | ДНІПРО", ""},
        {"Рік", "entry: У якому році Україна стала незалежною?\nprompt  = 1991", ""},
        {"Пі", "", "a numerical answer with a tolerance: ours accepts only answers written out"},
        {"Столиці", "matching: Доберіть столицю до країни.\nУкраїна → Київ\nПольща → Варшава\nextra Мінськ", ""},
        {"Річки", "completion: Доповніть текст.\npassage Київ стоїть на ‹, Львів — на ‹.\nblank Дніпрі of Дніпрі | Полтві | Дунаї\n"
                  "blank Полтві of Полтві | Дніпрі | Дунаї", ""},
        {"Прислів'я", "completion: Доповніть текст.\npassage Не кажи ‹, поки не ‹.\nblank гоп of гоп | ох\nblank перескочиш of перескочиш | побачиш",
         ""},
        {"Італія", "completion: Доповніть текст.\npassage Столиця Італії — ‹.\nblank Рим of Рим | Мілан | Неаполь", ""},
        {"Франція", "entry: Столиця Франції:\nprompt  = Париж | париж | ПАРИЖ", ""},
        {"Твір", "", "an essay: no task of ours takes a free written answer"},
        {"Вступ", "", "a description without a question: it asks nothing to answer"},
        {"Події", "sequence: Розставте події за часом.\n* Хрещення Русі\n* Козацька доба\n* Незалежність України", ""},
    };

    // This test has no fixture, so it makes its folder itself and removes it in the last line.
    const auto dir = makeTempFolder("moodle-types");
    const auto file = dir / "export.xml";
    ASSERT_TRUE(files::writeAtomic(file, xml));
    const VerbRun run = runVerb(importQt, {file.string(), (dir / "out.src").string()});
    EXPECT_EQ(run.status, 3) << run.err;
    std::vector<std::string> carried;
    int number = 0;
    for (const auto& e : expected) {
        // Carried rows raise the number too, since the messages count them as well.
        ++number;
        SCOPED_TRACE(e.name);
        if (!e.seen.empty()) {
            carried.push_back(e.seen);
            continue;
        }
        // The line the question starts on in the file.
        const auto at = xml.find("<text>" + e.name + "</text>");
        // The name is the first child of its question, so the nearest opening tag before it is
        // that question's own.
        const auto start = xml.rfind("<question ", at);
        const int line = 1 + static_cast<int>(std::count(xml.begin(), xml.begin() + static_cast<std::ptrdiff_t>(start), '\n'));
        const std::string named = file.string() + ":" + std::to_string(line) + ": question " + std::to_string(number) + " \"" + e.name +
                                  "\" skipped: " + e.reason;
        EXPECT_NE(run.err.find(named), std::string::npos) << named << "\n" << run.err;
    }
    const auto test = dir / "test";
    ASSERT_EQ(runVerb(kit::compileVerb, {(dir / "out.src").string(), test.string()}).status, 0);
    const TTest loaded = canonicalTest(test);
    EXPECT_EQ(seenText(loaded.title), "За замовчуванням для 7-А");
    // Stops on a mismatch, since the loop below runs to the loaded count and would read past the
    // end of carried.
    ASSERT_EQ(loaded.taskCount, static_cast<int>(carried.size()));
    for (int t = 1; t <= loaded.taskCount; ++t) EXPECT_EQ(seenTask(loaded.tasks[t]), carried[static_cast<std::size_t>(t - 1)]);
    const auto figures = scoredRun(dir / "out.src", dir / "school");
    EXPECT_EQ(figures.at("score"), "120");
    std::filesystem::remove_all(dir);
}

} // namespace
