/*
 * Checks reading of the school's class lists and the choice of one class for registration. The
 * file is a run of 56-byte records: a class record with a count, then that many name records.
 * readClassLists keeps what is whole and reports damage, classRegistration picks a class from the
 * result, and loadClassRegistration does both from a folder and reports trouble through a message
 * port. A missing file, a damaged one and an unreadable one are told apart.
 */
#include "content/class_lists.h"
#include "content/class_registration.h"
#include "core/cp1251.h"
#include "support/school_lists.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace {

// Three class records and four name records, seven in all. The cut positions in the damage test
// count on this order, so changing a class or a name here moves them.
const std::vector<SchoolClass> kClasses = {
    schoolClass(5, "А", {"Бойко Андрій Петрович", "Коваль Олена"}),
    schoolClass(5, "Б", {"Мельник Ірина Олегівна"}, "1"),
    schoolClass(11, "", {std::string(45, 'x')}),
};

// Turns the cp1251 names into UTF-8 so they can be compared with source literals and read in a
// failure message.
std::vector<std::string> namesOf(const SchoolClass& c)
{
    std::vector<std::string> out;
    for (const Text& n : c.names) out.push_back(cp1251::toUtf8(n));
    return out;
}

TEST(ClassLists, ReadBackAsWritten)
{
    const Text bytes = schoolListBytes(kClasses);
    // Three classes plus four names at 56 bytes each make 392 bytes.
    ASSERT_EQ(bytes.size(), 7u * 56);
    const ClassListsReading r = readClassLists(bytes);
    EXPECT_FALSE(r.damaged()) << r.problem;
    ASSERT_EQ(r.classes.size(), 3u);
    EXPECT_EQ(r.classes[0].number, 5);
    EXPECT_EQ(r.classes[0].letter, cpText("А"));
    EXPECT_EQ(namesOf(r.classes[0]), (std::vector<std::string>{"Бойко Андрій Петрович", "Коваль Олена"}));
    EXPECT_EQ(r.classes[1].subgroup, "1");
    // A stored blank letter is no letter; a name is kept to its 40 characters.
    EXPECT_EQ(r.classes[2].letter, "");
    EXPECT_EQ(r.classes[2].names, std::vector<Text>{Text(40, 'x')});
}

// Says how many classes survive the damage and how many names the last of them still has.
struct DamageCase {
    const char* what;
    Text bytes;
    std::size_t classes;
    std::size_t namesOfLast;
};

TEST(ClassLists, ADamagedFileGivesWhatWasWhole)
{
    const Text whole = schoolListBytes(kClasses);
    // Cutting at 4 * 56 + 7 leaves the first class with its two names, the second class record and
    // 7 bytes of its name, hence two classes and no name in the last. The huge counts must not be
    // trusted for reserving memory: reading ends where the records end. A negative count drops its
    // own class but keeps the one before.
    const DamageCase cases[] = {
        {"cut inside the last name record", whole.substr(0, whole.size() - 20), 3, 0},
        {"cut inside the second class's name", whole.substr(0, 4 * 56 + 7), 2, 0},
        {"a count past the end keeps the names that are there",
         classRecord(1000000, 7, cpText("В"), "") + nameRecord(cpText("Шевчук Тарас")), 1, 1},
        {"the largest count", classRecord(0x7FFFFFFF, 7, "", ""), 1, 0},
        {"a negative count stops the reading", schoolListBytes({kClasses[0]}) + classRecord(-3, 5, "", ""), 1, 2},
        {"garbage shorter than a record", Text("\x01\x02\x03", 3), 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ClassListsReading r = readClassLists(c.bytes);
        EXPECT_TRUE(r.damaged());
        ASSERT_EQ(r.classes.size(), c.classes);
        // back() on an empty vector is undefined, so the row without classes skips this check.
        if (c.classes > 0) {
            EXPECT_EQ(r.classes.back().names.size(), c.namesOfLast);
        }
    }
    // No bytes at all means no classes, which is a valid state and not damage.
    EXPECT_FALSE(readClassLists("").damaged());
}

class ClassRegistrationTest : public TempFolder {};

TEST_F(ClassRegistrationTest, TheChosenClassGivesItsNames)
{
    installClassLists(dir, kClasses);
    chooseListClass(dir, true, 5, "А");
    RecordedMessages messages;
    const ClassRegistration r = loadClassRegistration(dir, &messages);
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_TRUE(r.byList);
    EXPECT_EQ(r.classNumber, 5);
    EXPECT_EQ(r.classLetter, cpText("А"));
    EXPECT_EQ(r.names.size(), 2u);
}

TEST_F(ClassRegistrationTest, ChoosingTheClass)
{
    // The same class occurs three times, twice with subgroup 2, so the rows can show which one
    // wins: the last match of number, letter and subgroup, or else the last match of number and
    // letter alone.
    const std::vector<SchoolClass> classes = {
        schoolClass(9, "В", {"Перший Учень"}, "1"),
        schoolClass(9, "В", {"Другий Учень"}, "2"),
        schoolClass(9, "В", {"Третій Учень", "", "   "}, "2"),
        schoolClass(10, "", {"Без Букви"}),
    };
    struct Case {
        const char* what;
        ClassChoice choice;
        bool byList;
        const char* first;
    };
    const Case cases[] = {
        {"the last class of that subgroup", {true, 9, cpText("В"), "2"}, true, "Третій Учень"},
        {"the subgroup given", {true, 9, cpText("В"), "1"}, true, "Перший Учень"},
        {"an unknown subgroup takes the last of the class", {true, 9, cpText("В"), "7"}, true, "Третій Учень"},
        {"a class without letter", {true, 10, "", ""}, true, "Без Букви"},
        {"a class that has no list", {true, 8, cpText("А"), ""}, false, ""},
        {"the switch off", {false, 9, cpText("В"), "2"}, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ClassRegistration r = classRegistration(c.choice, readClassLists(schoolListBytes(classes)).classes);
        EXPECT_EQ(r.byList, c.byList);
        // Without a list there may be no names, and front() needs at least one.
        if (c.byList) {
            EXPECT_EQ(cp1251::toUtf8(r.names.front()), c.first);
        }
    }
    // Empty and blank lines are no pupils.
    const ClassRegistration r = classRegistration({true, 9, cpText("В"), "2"}, readClassLists(schoolListBytes(classes)).classes);
    EXPECT_EQ(r.names.size(), 1u);
}

TEST_F(ClassRegistrationTest, ADamagedOrUnreadableFileSaysSo)
{
    Text bytes = schoolListBytes(kClasses);
    // One missing byte spoils only the last record, a name of class 11; the chosen class 5 Б lies
    // before it.
    bytes.resize(bytes.size() - 1);
    write("School.dbs", bytes);
    chooseListClass(dir, true, 5, "Б", "1");
    RecordedMessages messages;
    ClassRegistration r = loadClassRegistration(dir, &messages);
    ASSERT_EQ(messages.messages, std::vector<Text>{cpText("Ошибка открытия файла БД.")});
    // The classes before the damage still serve.
    EXPECT_TRUE(r.byList);

    std::filesystem::remove(dir / "School.dbs");
    // A folder under the file's name exists but cannot be read as a file, which gives the
    // unreadable case without relying on access rights.
    std::filesystem::create_directory(dir / "School.dbs");
    messages.messages.clear();
    r = loadClassRegistration(dir, &messages);
    EXPECT_EQ(messages.messages.size(), 1u);
    EXPECT_FALSE(r.byList);

    std::filesystem::remove(dir / "School.dbs");
    messages.messages.clear();
    r = loadClassRegistration(dir, &messages);
    EXPECT_TRUE(messages.messages.empty()) << "no lists is no error";
    EXPECT_FALSE(r.byList);
}

} // namespace
