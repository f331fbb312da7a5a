// Whole-file reading, atomic replacing, group appending and the folder
// lookups every part of the program shares. Results of a school may lie in
// a folder several PCs write at once, and any PC may lose power or be killed
// in the middle of a write: these functions keep every file whole through it.
// File names on disk are UTF-8; names that come from test content (cp1251)
// are converted by the caller.
#pragma once
#include "core/file_limits.h"
#include "core/text.h"
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace files {

// Why a file could not be read.
enum class ReadFault {
    None,
    Missing,    // no such file
    Unreadable, // it exists but cannot be opened or read
    NotRegular, // a folder, a FIFO, a device: never opened for reading bytes
    Link,       // a symbolic link where links are refused
    TooLarge,   // beyond the size limit of its kind
};

struct ReadRules {
    std::size_t maxBytes = fileLimits::kAnyFile;
    // Files inside a test folder are read only as themselves: a link could
    // make the program read (or later write) a file outside the folder.
    bool followLink = true;
};

struct FileRead {
    Text bytes;
    ReadFault fault = ReadFault::None;
    explicit operator bool() const { return fault == ReadFault::None; }
};

// The whole file; it is opened without blocking, so a FIFO in its place
// cannot hang the program, and only a regular file within the limit is read.
FileRead readFile(const fs::path& path, ReadRules rules = {});
// The same, or nothing on any fault.
std::optional<Text> read(const fs::path& path, ReadRules rules = {});

// A file read a piece at a time, for the files that grow for years (the
// results of a school): the checks of readFile, and never more than about
// a window of bytes in memory, however long the file.
class FileStream {
public:
    // Opened as readFile opens; fault() says why not.
    FileStream(const fs::path& path, ReadRules rules);
    ~FileStream();
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    ReadFault fault() const { return fault_; }
    explicit operator bool() const { return fault_ == ReadFault::None; }

    // The bytes from the current offset on: at least `want` of them, unless
    // the file (or the limit set) ends first.
    TextView ahead(std::size_t want);
    // Moves the current offset on by n bytes (at most those ahead).
    void skip(std::size_t n);
    std::uint64_t offset() const { return offset_; }
    // The file's size when it was opened.
    std::uint64_t size() const { return size_; }
    // Reads stop at this offset, as if the file ended there.
    void endAt(std::uint64_t offset) { end_ = offset; }

private:
    int fd_ = -1;
    ReadFault fault_ = ReadFault::None;
    std::size_t maxBytes_;
    Text buffer_;
    std::size_t at_ = 0;        // the current offset within buffer_
    std::uint64_t offset_ = 0;  // the current offset within the file
    std::uint64_t read_ = 0;    // bytes read from the file so far
    std::uint64_t end_ = UINT64_MAX;
    std::uint64_t size_ = 0;
    bool ended_ = false;
};

// Replaces the file with bytes through a temporary file beside it and a
// rename, then syncs the folder, so that a failed write leaves the old file
// whole and a power cut keeps the new one once this returns true. A link in
// the file's place is replaced, never followed.
bool writeAtomic(const fs::path& path, const Text& bytes);
// The same with the bytes in pieces written one after another, so that a
// large file made of pictures need not be copied together first.
bool writeAtomicPieces(const fs::path& path, const std::vector<TextView>& pieces);

// A rename or a new file is kept through a power cut only once its folder
// is synced as well.
bool syncFolderOf(const fs::path& path);

enum class NewFile { Written, Taken, Failed };
// Like writeAtomic, but never replaces anything: when a file of that name
// exists (another PC may have just taken the name) nothing is written.
NewFile writeNew(const fs::path& path, const Text& bytes);

// Reads length bytes at offset of the file being appended to; fewer at its end.
using PieceReader = std::function<Text(std::uint64_t offset, std::size_t length)>;
// Given a file's size, the length of its part made of whole groups: less than
// the size only when the rest is the torn group of a killed writer.
using WholeGroups = std::function<std::uint64_t(std::uint64_t size, const PieceReader& read)>;

struct AppendOutcome {
    bool ok = false;
    std::uint64_t tornBytesCut = 0; // a torn tail found and cut before the append
    std::string fault;              // in plain words when not ok
    explicit operator bool() const { return ok; }
};

// Appends one whole group of records in one write, creating the file when
// missing. The file is locked against the other writers of a shared folder
// from the check to the sync; a torn tail (as wholeGroups finds it) is cut
// back first; on any failure the file is cut back to its old length, so a
// reader never meets half a group. A link in the file's place is refused.
AppendOutcome appendGroup(const fs::path& path, const Text& bytes, const WholeGroups& wholeGroups = {});

// A name that stays inside its folder: not empty, no path separator, no
// drive, not "." or "..".
bool isPlainFileName(std::string_view name);

// The entry of folder whose name equals name without regard to letter case
// (Latin and Cyrillic); an exact match wins. Nothing when there is none or
// the name is not plain.
std::optional<fs::path> findIgnoringCase(const fs::path& folder, std::string_view utf8Name);

// Names (UTF-8) of the subfolders / regular files of a folder, not starting
// with ".", in reading order (see ukrainianLess).
std::vector<std::string> subfolders(const fs::path& folder);
std::vector<std::string> regularFiles(const fs::path& folder);

// True when no entry of folder has the stem name, whatever its extension
// (letter case ignored, as on the file systems the tests come from).
bool nameIsFree(const fs::path& folder, std::string_view utf8Stem);

// Every regular file of the folder becomes readable and writable by its
// owner, so that settings and result files can be rewritten. Links are left
// alone: their targets lie outside the folder.
void makeFilesWritable(const fs::path& folder);

// Ordering of names as a Ukrainian teacher reads them: digits, then Latin,
// then Cyrillic in Ukrainian alphabetical order, letter case ignored; ties in
// byte order. Names are UTF-8.
bool ukrainianLess(std::string_view a, std::string_view b);

} // namespace files
