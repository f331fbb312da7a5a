/*
 * Turns the records of "School.dbs" into classes and back, and edits the lists in memory together
 * with the file. Loading checks the file first and then parses its bytes; saving builds all the
 * bytes and replaces the file. Edits are made on a copy that takes the caller's place only after
 * the file was written, so memory and disk do not drift apart. A blank letter is turned into an
 * empty one on reading and on saving, and the searches rely on that.
 */
#include "content/class_lists.h"
#include "core/byte_record.h"
#include "core/files.h"

#include <system_error>

namespace {

// Far beyond a school: sixty classes of forty pupils take 140 kB.
constexpr std::uintmax_t kMaxFileSize = 4u << 20;

Text letterOf(const RecordReader& r, std::size_t offset)
{
    Text t = r.shortString(offset, 1);
    if (t == " ") t.clear();
    return t;
}

} // namespace

ClassListsReading readClassLists(TextView bytes)
{
    ClassListsReading out;
    const std::size_t records = bytes.size() / TClassRecord::kSize;
    const auto record = [bytes](std::size_t i) {
        return RecordReader(bytes.substr(i * TClassRecord::kSize, TClassRecord::kSize));
    };
    std::size_t i = 0;
    while (i < records) {
        // Stepping i here makes it the 1-based number of the class record, as the messages give
        // it.
        const RecordReader head = record(i++);
        const std::int32_t count = head.int32(TClassRecord::kCount);
        SchoolClass c;
        c.number = head.int32(TClassRecord::kNumber);
        c.letter = letterOf(head, TClassRecord::kLetter);
        c.subgroup = letterOf(head, TClassRecord::kSubgroup);
        // Without a usable count the start of the next class is unknown, so reading stops; the
        // classes before this one are kept.
        if (count < 0) {
            out.problem = "class record " + std::to_string(i) + " has a negative count";
            return out;
        }
        const std::size_t left = records - i;
        // The count comes from the file and is capped by the records left. With a count of 30 and
        // 12 records left, 12 names are kept, the class is still added and the problem is
        // reported.
        const std::size_t whole = std::min<std::size_t>(static_cast<std::size_t>(count), left);
        for (std::size_t k = 0; k < whole; ++k)
            c.names.push_back(record(i++).shortString(TClassRecord::kName, TClassRecord::kNameLength));
        out.classes.push_back(std::move(c));
        if (whole < static_cast<std::size_t>(count)) {
            out.problem = "class record " + std::to_string(i - whole) + " counts " + std::to_string(count) +
                          " names, the file holds " + std::to_string(whole);
            return out;
        }
    }
    // Reached only when all whole records were used. For example, 120 bytes are two records and 8
    // bytes over.
    if (bytes.size() % TClassRecord::kSize != 0)
        out.problem = "the file ends " + std::to_string(bytes.size() % TClassRecord::kSize) +
                      " bytes into a record";
    return out;
}

ClassListsLoad loadClassLists(const std::filesystem::path& programFolder)
{
    ClassListsLoad load;
    const auto path = files::findIgnoringCase(programFolder, "School.dbs");
    if (!path) return load;
    // Set ahead of the checks, so that each early return below reports a file that exists but was
    // not read. The size is checked before the bytes are loaded.
    load.file = ClassListsFile::CannotOpen;
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(*path, ec);
    if (ec || size > kMaxFileSize) return load;
    const auto bytes = files::read(*path);
    if (!bytes) return load;
    load.file = ClassListsFile::Read;
    load.reading = readClassLists(*bytes);
    return load;
}

Text classListsBytes(const std::vector<SchoolClass>& classes)
{
    Text bytes;
    for (const SchoolClass& c : classes) {
        // The count is taken from the names themselves, so it matches the records that follow: a
        // class of two names takes three records, 168 bytes.
        RecordWriter head(TClassRecord::kSize);
        head.putInt32(TClassRecord::kCount, static_cast<std::int32_t>(c.names.size()));
        head.putInt32(TClassRecord::kNumber, c.number);
        head.putShortString(TClassRecord::kLetter, 1, c.letter.empty() ? TextView(" ") : TextView(c.letter));
        head.putShortString(TClassRecord::kSubgroup, 1, c.subgroup);
        bytes += head.bytes();
        for (const Text& name : c.names) {
            RecordWriter r(TClassRecord::kSize);
            r.putShortString(TClassRecord::kName, TClassRecord::kNameLength, name);
            bytes += r.bytes();
        }
    }
    return bytes;
}

bool writeClassLists(const std::filesystem::path& programFolder, const std::vector<SchoolClass>& classes)
{
    const auto path = files::findIgnoringCase(programFolder, "School.dbs").value_or(programFolder / "School.dbs");
    if (classes.empty()) {
        std::error_code ec;
        // Removing a file that is not there is no error, so saving an empty list twice still
        // succeeds.
        std::filesystem::remove(path, ec);
        return !ec && files::syncFolderOf(path);
    }
    return files::writeAtomic(path, classListsBytes(classes));
}

std::vector<Text> namesToSave(const std::vector<Text>& lines)
{
    std::vector<Text> names;
    for (Text line : lines) {
        // Tested before the blanks are cut: an empty line ends the list, while a line of blanks
        // becomes an empty name and the list goes on.
        if (line.empty()) break;
        const auto end = line.find_last_not_of(' ');
        line.erase(end == Text::npos ? 0 : end + 1);
        if (line.size() > TClassRecord::kNameLength) line.resize(TClassRecord::kNameLength);
        names.push_back(std::move(line));
    }
    return names;
}

int findClass(const std::vector<SchoolClass>& classes, int number, const Text& letter)
{
    const Text wanted = letter == " " ? Text() : letter;
    // Searched from the end, so that the last of several equal classes is found. The stored letter
    // is compared as it is, so the lists must hold "" and not a blank.
    for (int i = static_cast<int>(classes.size()) - 1; i >= 0; --i) {
        const SchoolClass& c = classes[static_cast<std::size_t>(i)];
        if (c.number == number && c.letter == wanted) return i;
    }
    return -1;
}

bool saveClass(const std::filesystem::path& programFolder, std::vector<SchoolClass>& classes, SchoolClass edited)
{
    // Brought to the form the file gives back, so that the class is found again under the same
    // letter and the subgroup fits its single character.
    if (edited.letter == " ") edited.letter.clear();
    if (edited.subgroup.size() > 1) edited.subgroup.resize(1);
    std::vector<SchoolClass> next = classes;
    const int at = findClass(next, edited.number, edited.letter);
    if (at >= 0) next[static_cast<std::size_t>(at)] = std::move(edited);
    else next.push_back(std::move(edited));
    if (!writeClassLists(programFolder, next)) return false;
    classes = std::move(next);
    return true;
}

bool deleteClass(const std::filesystem::path& programFolder, std::vector<SchoolClass>& classes, int number,
                 const Text& letter)
{
    const int at = findClass(classes, number, letter);
    // A class that is not there counts as deleted, and the file is not touched.
    if (at < 0) return true;
    std::vector<SchoolClass> next = classes;
    next.erase(next.begin() + at);
    if (!writeClassLists(programFolder, next)) return false;
    classes = std::move(next);
    return true;
}
