/*
 * Checks how class lists are changed and saved, down to the single record on disk. saveClass and
 * deleteClass take the folder and the lists in memory and bring both to the same state, so the
 * tests look at the file as well as at the vector. A failed save must leave both as they were.
 * recordOf reads one record at its position, and readClassLists confirms that the reader accepts
 * what was written.
 */
#include "content/class_lists.h"
#include "core/byte_record.h"
#include "core/cp1251.h"
#include "core/files.h"
#include "support/child_process.h"
#include "support/school_lists.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace {

// Encodes a list of names in cp1251, the form in which they are held and stored.
std::vector<Text> lines(const std::vector<std::string>& utf8)
{
    std::vector<Text> out;
    for (const auto& l : utf8) out.push_back(cpText(l));
    return out;
}

// Record i begins at byte i * kSize, counting from 0. Class and name records have the same size,
// so one step serves for both; an i far past the end makes substr throw.
RecordReader recordOf(const Text& bytes, std::size_t i)
{
    return RecordReader(TextView(bytes).substr(i * TClassRecord::kSize, TClassRecord::kSize));
}

class ClassListsWriting : public TempFolder {
protected:
    // A missing file reads as empty text, so tests about deletion ask the file system instead.
    Text fileBytes() const { return files::read(dir / "School.dbs").value_or(Text()); }
    // The lists in memory; saveClass and deleteClass change them along with the file.
    std::vector<SchoolClass> classes;
};

TEST(ClassListNames, SavedUpToTheFirstEmptyLineWithoutTrailingBlanks)
{
    const std::string long45 = "Довгопрізвищенко-Кривоноговський Олександр Б";
    ASSERT_EQ(cpText(long45).size(), 44u);
    const std::string name45 = long45 + "в";
    // The empty third line ends the list, so the name after it is lost, and trailing blanks are
    // cut from the names kept.
    EXPECT_EQ(namesToSave(lines({"Бойко Андрій  ", "Коваль Олена", "", "Мельник Ірина"})),
              lines({"Бойко Андрій", "Коваль Олена"}));
    // 44 characters plus one make 45, of which the first 40 are saved.
    EXPECT_EQ(namesToSave(lines({name45})), std::vector<Text>{cpText(name45).substr(0, 40)});
    EXPECT_TRUE(namesToSave(lines({"", "Після порожнього"})).empty());
}

TEST_F(ClassListsWriting, TwoClassesStandInTheirOrderAndDeletingOneRewritesTheOther)
{
    ASSERT_TRUE(saveClass(dir, classes, schoolClass(5, "А", {"Бойко Андрій", "Коваль Олена"})));
    ASSERT_TRUE(saveClass(dir, classes, schoolClass(5, "Б", {"Мельник Ірина"}, "2")));
    Text bytes = fileBytes();
    // Record 0 is the first class, 1 and 2 its names, 3 the second class and 4 its name.
    ASSERT_EQ(bytes.size(), 5 * TClassRecord::kSize);
    EXPECT_EQ(recordOf(bytes, 0).int32(TClassRecord::kCount), 2);
    EXPECT_EQ(recordOf(bytes, 0).int32(TClassRecord::kNumber), 5);
    EXPECT_EQ(recordOf(bytes, 0).shortString(TClassRecord::kLetter, 1), cpText("А"));
    EXPECT_EQ(recordOf(bytes, 1).shortString(TClassRecord::kName, 40), cpText("Бойко Андрій"));
    EXPECT_EQ(recordOf(bytes, 2).shortString(TClassRecord::kName, 40), cpText("Коваль Олена"));
    EXPECT_EQ(recordOf(bytes, 3).int32(TClassRecord::kCount), 1);
    EXPECT_EQ(recordOf(bytes, 3).shortString(TClassRecord::kLetter, 1), cpText("Б"));
    EXPECT_EQ(recordOf(bytes, 3).shortString(TClassRecord::kSubgroup, 1), "2");
    EXPECT_EQ(recordOf(bytes, 4).shortString(TClassRecord::kName, 40), cpText("Мельник Ірина"));

    // Saving a class again replaces its names where it stands.
    ASSERT_TRUE(saveClass(dir, classes, schoolClass(5, "А", {"Шевчук Тарас"})));
    EXPECT_EQ(readClassLists(fileBytes()).classes.front().names, lines({"Шевчук Тарас"}));
    // Still two: number and letter matched an entry, which was replaced, not added to.
    EXPECT_EQ(classes.size(), 2u);

    ASSERT_TRUE(deleteClass(dir, classes, 5, cpText("А")));
    bytes = fileBytes();
    // One class record and one name record remain, so nothing of the deleted class is left behind.
    ASSERT_EQ(bytes.size(), 2 * TClassRecord::kSize);
    const ClassListsReading left = readClassLists(bytes);
    ASSERT_EQ(left.classes.size(), 1u);
    EXPECT_EQ(left.classes[0].letter, cpText("Б"));
    EXPECT_EQ(left.classes[0].names, lines({"Мельник Ірина"}));
    ASSERT_TRUE(deleteClass(dir, classes, 5, cpText("Б")));
    EXPECT_FALSE(std::filesystem::exists(dir / "School.dbs")) << "no class left, no file";
}

TEST_F(ClassListsWriting, AClassWithoutLetterIsStoredWithABlank)
{
    ASSERT_TRUE(saveClass(dir, classes, schoolClass(11, " ", {"Без Букви"})));
    EXPECT_EQ(recordOf(fileBytes(), 0).shortString(TClassRecord::kLetter, 1), " ");
    // The result is an index into classes. A blank and an empty letter find the same entry,
    // because both mean a class without letter.
    EXPECT_EQ(findClass(classes, 11, " "), 0);
    EXPECT_EQ(findClass(classes, 11, ""), 0);
    EXPECT_EQ(readClassLists(fileBytes()).classes.front().letter, "");
}

TEST_F(ClassListsWriting, AFailedWriteLeavesTheOldListsWhole)
{
    ASSERT_TRUE(saveClass(dir, classes, schoolClass(5, "А", {"Бойко Андрій", "Коваль Олена"})));
    const Text before = fileBytes();
    std::vector<std::string> many(40, "Учень Класу Дуже Довгого Прізвища");
    // A disk that takes no more than the old file: the save fails and
    // touches neither the file nor the lists in memory.
    const int status = withFileSizeLimit(before.size(), [&] {
        std::vector<SchoolClass> kept = classes;
        const bool saved = saveClass(dir, kept, schoolClass(6, "В", many));
        const bool sameAfterSave = kept == classes;
        // Packs two answers into one number: 1 for saved, 2 for lists unchanged. The expected 2
        // means the save failed and the memory stayed as it was.
        return (saved ? 1 : 0) | (sameAfterSave ? 2 : 0);
    });
    EXPECT_EQ(status, 2);
    EXPECT_EQ(fileBytes(), before);
    // The same save succeeds without the limit, so the limit caused the failure above.
    ASSERT_TRUE(saveClass(dir, classes, schoolClass(6, "В", many)));
    EXPECT_EQ(readClassLists(fileBytes()).classes.size(), 2u);
}

} // namespace
