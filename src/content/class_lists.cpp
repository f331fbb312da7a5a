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
        const RecordReader head = record(i++);
        const std::int32_t count = head.int32(TClassRecord::kCount);
        SchoolClass c;
        c.number = head.int32(TClassRecord::kNumber);
        c.letter = letterOf(head, TClassRecord::kLetter);
        c.subgroup = letterOf(head, TClassRecord::kSubgroup);
        if (count < 0) {
            out.problem = "class record " + std::to_string(i) + " has a negative count";
            return out;
        }
        const std::size_t left = records - i;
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
