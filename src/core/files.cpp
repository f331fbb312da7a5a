/*
 * Reads files under a size limit, replaces or extends them durably, and finds, lists and orders
 * folder entries with cp1251 letter rules. A read opens without blocking, examines the open
 * descriptor and then takes the bytes, reporting a ReadFault on failure. A whole-file write goes
 * to a synced temporary file in the same folder, which then takes the final name before the folder
 * itself is synced. An append works in place and in a fixed order: lock, measure, cut a torn tail,
 * write, sync. The sorted listings skip names with a leading dot, so the temporary files do not
 * show up in them.
 */
#include "core/files.h"
#include "core/cp1251.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

namespace {

// Closes a descriptor on every way out of a function.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    // One object owns the descriptor: a copy would close the same number twice, perhaps after it
    // was given to another file.
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    void reset(int fd)
    {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }
    // Closes now and tells whether the close reported an error.
    bool close()
    {
        // The member is cleared before closing, so the destructor cannot close the number again.
        // An empty holder counts as closed well.
        const int fd = fd_;
        fd_ = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int fd_;
};

ReadFault faultOfOpen(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR: return ReadFault::Missing;
    // With O_NOFOLLOW, open reports a symbolic link in the last place of the path as ELOOP.
    case ELOOP: return ReadFault::Link;
    default: return ReadFault::Unreadable;
    }
}

bool writeAll(int fd, TextView bytes)
{
    std::size_t done = 0;
    // write may take fewer bytes than offered, so the rest is offered again from where it stopped;
    // an interrupted call is simply repeated.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// A hidden name beside path that no other writer uses at the same time.
fs::path temporaryBeside(const fs::path& path)
{
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    std::string name = ".";
    // For "Config.ini", process 812 and stamp 99 the name is ".Config.ini.812.99.tmp~". It stays
    // in the target's folder because a rename cannot cross file systems.
    for (const std::string& part : {path.filename().string(), std::to_string(::getpid()), std::to_string(stamp)})
        name.append(part).append(".");
    name.append("tmp~");
    return path.parent_path() / name;
}

// Writes the pieces one after another to a fresh temporary file beside path
// and syncs it; empty on failure.
fs::path writeTemporary(const fs::path& path, const std::vector<TextView>& pieces)
{
    const fs::path tmp = temporaryBeside(path);
    // O_EXCL makes the open fail if the name already exists, so no existing file is overwritten.
    Fd fd(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (!fd.valid()) return {};
    bool ok = true;
    for (const TextView piece : pieces) ok = ok && writeAll(fd.get(), piece);
    // The bytes must reach the disk before the file gets its final name; otherwise a power cut
    // could leave that name on an empty or partial file.
    ok = ok && ::fsync(fd.get()) == 0;
    // The close comes first in the condition so that it also runs after a failed write. An error
    // from either removes the temporary file.
    if (!fd.close() || !ok) {
        ::unlink(tmp.c_str());
        return {};
    }
    return tmp;
}

// Waits for the whole-file write lock a little longer than any append takes;
// a writer frozen while holding it must not stop this one for ever.
constexpr int kLockWaitMs = 20000;

// Busy means the wait ran out and stops the append; Unsupported means no lock could be had for
// another reason, and appendGroup then goes on without one.
enum class Lock { Held, Unsupported, Busy };

Lock lockWhole(int fd)
{
    struct flock l {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    // An open-file lock belongs to this opening of the file, not to the process, so two appends
    // inside one process also exclude each other. The zeroed start and length cover the whole
    // file, however long it grows.
    int command = F_OFD_SETLK;
    int waitedMs = 0, pauseMs = 1;
    for (;;) {
        if (::fcntl(fd, command, &l) == 0) return Lock::Held;
        if (errno == EINVAL && command == F_OFD_SETLK) {
            // A file system without open-file locks may still have the classic ones.
            command = F_SETLK;
            continue;
        }
        if (errno != EAGAIN && errno != EACCES && errno != EINTR) return Lock::Unsupported;
        if (waitedMs >= kLockWaitMs) return Lock::Busy;
        ::usleep(static_cast<useconds_t>(pauseMs) * 1000);
        waitedMs += pauseMs;
        // Pauses run 1, 2, 4, 8, then 16 ms each. The sum stands at 19999 after 1253 pauses, so
        // one more is made and the wait ends at 20015 ms.
        pauseMs = std::min(pauseMs * 2, 16);
    }
}

// Reads at a given offset without moving the file position. The result is shorter than length when
// the file ends or a read fails, so callers must look at its size.
Text readPiece(int fd, std::uint64_t offset, std::size_t length)
{
    Text piece(length, '\0');
    std::size_t got = 0;
    while (got < length) {
        const ssize_t n = ::pread(fd, piece.data() + got, length - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    piece.resize(got);
    return piece;
}

AppendOutcome failedAppend(std::string fault)
{
    AppendOutcome out;
    out.fault = std::move(fault);
    return out;
}

// Call this straight after the failed system call, before another one can change errno.
std::string withError(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

} // namespace

// Syncing a file does not secure its directory entry; a new or renamed file needs its folder
// synced too. A bare file name has an empty parent, which stands for the current folder.
bool syncFolderOf(const fs::path& path)
{
    fs::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    Fd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return fd.valid() && ::fsync(fd.get()) == 0;
}

FileRead readFile(const fs::path& path, ReadRules rules)
{
    FileRead out;
    // O_NONBLOCK keeps the open from hanging on a named pipe without a writer; the regular-file
    // check below then turns the pipe away.
    const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | (rules.followLink ? 0 : O_NOFOLLOW);
    Fd fd(::open(path.c_str(), flags));
    if (!fd.valid()) {
        out.fault = faultOfOpen(errno);
        return out;
    }
    struct stat st {};
    // The descriptor is examined, not the path, so the type and size belong to the very file being
    // read even if the name is replaced meanwhile.
    if (::fstat(fd.get(), &st) != 0) {
        out.fault = ReadFault::Unreadable;
        return out;
    }
    if (!S_ISREG(st.st_mode)) {
        out.fault = ReadFault::NotRegular;
        return out;
    }
    if (static_cast<std::uint64_t>(st.st_size) > rules.maxBytes) {
        out.fault = ReadFault::TooLarge;
        return out;
    }
    // The size only saves reallocations; the loop reads until the file ends, whatever size was
    // reported.
    out.bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Part of a file is not handed out: the bytes go when a fault is set.
            out.bytes.clear();
            out.fault = ReadFault::Unreadable;
            return out;
        }
        if (n == 0) break;
        out.bytes.append(buf, static_cast<std::size_t>(n));
        // A file that grows while it is read is held to the same limit.
        if (out.bytes.size() > rules.maxBytes) {
            out.bytes.clear();
            out.fault = ReadFault::TooLarge;
            return out;
        }
    }
    return out;
}

// Applies the same opening rules as readFile but reads no content yet. A failure stays in fault_,
// and ahead then gives an empty view.
FileStream::FileStream(const fs::path& path, ReadRules rules) : maxBytes_(rules.maxBytes)
{
    const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | (rules.followLink ? 0 : O_NOFOLLOW);
    fd_ = ::open(path.c_str(), flags);
    if (fd_ < 0) {
        fault_ = faultOfOpen(errno);
        return;
    }
    struct stat st {};
    if (::fstat(fd_, &st) != 0) fault_ = ReadFault::Unreadable;
    else if (!S_ISREG(st.st_mode)) fault_ = ReadFault::NotRegular;
    else if (static_cast<std::uint64_t>(st.st_size) > maxBytes_) fault_ = ReadFault::TooLarge;
    else size_ = static_cast<std::uint64_t>(st.st_size);
}

FileStream::~FileStream()
{
    if (fd_ >= 0) ::close(fd_);
}

// Gives the unread bytes without passing them: at least want of them if that many remain before
// end_, often more. The view points into buffer_, so a later call that refills the buffer makes it
// invalid.
TextView FileStream::ahead(std::size_t want)
{
    constexpr std::size_t kPiece = 1u << 20;
    while (fault_ == ReadFault::None && !ended_ && buffer_.size() - at_ < want && read_ < end_) {
        // What has been passed goes before the buffer grows.
        buffer_.erase(0, at_);
        at_ = 0;
        // A small want still reads a full piece: 100 wanted bytes ask for 1048576, or for 300 if
        // only 300 are left before end_.
        const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(std::max(want, kPiece), end_ - read_));
        const std::size_t had = buffer_.size();
        buffer_.resize(had + piece);
        const ssize_t n = ::read(fd_, buffer_.data() + had, piece);
        if (n < 0 && errno == EINTR) {
            // The room added for the interrupted read is taken back, or its zero bytes would pass
            // for file content.
            buffer_.resize(had);
            continue;
        }
        buffer_.resize(had + static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
        if (n < 0) fault_ = ReadFault::Unreadable;
        if (n <= 0) ended_ = true;
        read_ += static_cast<std::uint64_t>(std::max<ssize_t>(n, 0));
        // A file that grows while it is read is held to the same limit.
        if (read_ > maxBytes_) fault_ = ReadFault::TooLarge;
    }
    if (fault_ != ReadFault::None) return {};
    // The view also stops at end_: with offset_ 10, end_ 14 and 9 bytes buffered, 4 are given.
    const std::uint64_t left = end_ > offset_ ? end_ - offset_ : 0;
    return TextView(buffer_).substr(at_, static_cast<std::size_t>(std::min<std::uint64_t>(buffer_.size() - at_, left)));
}

void FileStream::skip(std::size_t n)
{
    // Passes no more than is buffered, so a longer stretch needs ahead and skip in turn.
    n = std::min(n, buffer_.size() - at_);
    at_ += n;
    offset_ += n;
}

std::optional<Text> read(const fs::path& path, ReadRules rules)
{
    FileRead r = readFile(path, rules);
    if (!r) return std::nullopt;
    return std::move(r.bytes);
}

bool writeAtomic(const fs::path& path, const Text& bytes)
{
    return writeAtomicPieces(path, {TextView(bytes)});
}

bool writeAtomicPieces(const fs::path& path, const std::vector<TextView>& pieces)
{
    const fs::path tmp = writeTemporary(path, pieces);
    if (tmp.empty()) return false;
    // The rename swaps the file in one step, so a reader opening the path finds the old content or
    // the new, not a mixture.
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    return syncFolderOf(path);
}

NewFile writeNew(const fs::path& path, const Text& bytes)
{
    const fs::path tmp = writeTemporary(path, {TextView(bytes)});
    if (tmp.empty()) return NewFile::Failed;
    NewFile result = NewFile::Written;
    // The flag makes the kernel refuse an existing name in the same step as the move. Where the
    // flag fails for another reason, a hard link is tried, which refuses an existing name as well.
    if (::renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) != 0) {
        if (errno == EEXIST) {
            result = NewFile::Taken;
        } else if (::link(tmp.c_str(), path.c_str()) != 0) {
            // Neither a no-replace rename nor a hard link: the name is checked first.
            std::error_code ec;
            if (errno == EEXIST || fs::exists(fs::symlink_status(path, ec))) result = NewFile::Taken;
            else if (std::rename(tmp.c_str(), path.c_str()) != 0) result = NewFile::Failed;
        }
    }
    ::unlink(tmp.c_str());
    // By now the temporary name is gone: after a rename there was nothing left to unlink, and
    // after a link only the second name went.
    if (result == NewFile::Written && !syncFolderOf(path)) result = NewFile::Failed;
    return result;
}

AppendOutcome appendGroup(const fs::path& path, const Text& bytes, const WholeGroups& wholeGroups)
{
    // O_APPEND puts each write at the current end of the file; read access is needed as well,
    // because wholeGroups examines the existing content.
    const int flags = O_RDWR | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    bool created = false;
    Fd fd(::open(path.c_str(), flags));
    if (!fd.valid() && errno == ENOENT) {
        // O_EXCL tells whether this call made the file. If another writer made it in between, the
        // next line opens theirs.
        fd.reset(::open(path.c_str(), flags | O_CREAT | O_EXCL, 0644));
        created = fd.valid();
        if (!fd.valid() && errno == EEXIST) fd.reset(::open(path.c_str(), flags));
    }
    if (!fd.valid()) return failedAppend(errno == ELOOP ? "the file is a link" : withError("cannot open"));
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return failedAppend(withError("cannot examine"));
    if (!S_ISREG(st.st_mode)) return failedAppend("not a regular file");
    if (lockWhole(fd.get()) == Lock::Busy) return failedAppend("another writer holds the file");

    // The size is taken only under the lock: another PC may just have appended.
    if (::fstat(fd.get(), &st) != 0) return failedAppend(withError("cannot examine"));
    AppendOutcome out;
    const auto size = static_cast<std::uint64_t>(st.st_size);
    std::uint64_t whole = size;
    if (wholeGroups && size > 0) {
        const int raw = fd.get();
        const PieceReader read = [raw](std::uint64_t at, std::size_t n) { return readPiece(raw, at, n); };
        // The callback's answer is the length to keep, held to the file's size so the cut cannot
        // lengthen it. With size 1000 and answer 960, the last 40 bytes go and are reported in
        // tornBytesCut.
        whole = std::min(size, wholeGroups(size, read));
    }
    if (whole < size) {
        if (::ftruncate(fd.get(), static_cast<off_t>(whole)) != 0)
            return failedAppend(withError("cannot cut a torn tail"));
        out.tornBytesCut = size - whole;
    }
    bool ok = writeAll(fd.get(), bytes) && ::fsync(fd.get()) == 0;
    if (!ok) {
        // The message is built before the cut below, which could replace errno.
        out.fault = withError("cannot write");
        // Leave the file as it was: a half group would shift every later record.
        if (::ftruncate(fd.get(), static_cast<off_t>(whole)) != 0) out.fault += "; cannot cut back";
        ::fsync(fd.get());
    }
    // Closing also releases the lock, so it comes after the write or its undoing. A close error is
    // reported only if nothing failed earlier, which keeps the first cause.
    if (!fd.close() && ok) {
        ok = false;
        out.fault = withError("cannot close");
    }
    if (ok && created && !syncFolderOf(path)) {
        ok = false;
        out.fault = withError("cannot sync the folder");
    }
    out.ok = ok;
    return out;
}

bool isPlainFileName(std::string_view name)
{
    if (name.empty() || name == "." || name == "..") return false;
    // The name must stay inside its folder, so both kinds of slash are refused, although Linux
    // allows a backslash in a name.
    if (name.find_first_of("/\\") != std::string_view::npos) return false;
    if (name.find(':') != std::string_view::npos) return false;
    if (name.find('\0') != std::string_view::npos) return false;
    return true;
}

namespace {

bool sameIgnoringCase(std::string_view a, std::string_view b)
{
    bool okA = false, okB = false;
    const Text ta = cp1251::fromUtf8(a, &okA);
    const Text tb = cp1251::fromUtf8(b, &okB);
    // Characters outside the code page all become '?', so two different names could look equal;
    // such names are compared byte for byte.
    if (!okA || !okB) return a == b;
    return cp1251::equalsIgnoreCase(ta, tb);
}

std::vector<std::string> entries(const fs::path& folder, bool wantFolders)
{
    std::vector<std::string> names;
    std::error_code ec;
    // The error code form does not throw on a missing folder: the list is just empty. An error
    // midway keeps the names found so far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.') continue;
        std::error_code sec;
        const bool isDir = it->is_directory(sec);
        const bool isFile = it->is_regular_file(sec);
        if (wantFolders ? isDir : isFile) names.push_back(name);
    }
    std::sort(names.begin(), names.end(),
              [](const std::string& x, const std::string& y) { return ukrainianLess(x, y); });
    return names;
}

// Collation rank of one cp1251 byte: 0 other, 1xx digits, 2xx Latin, 3xx Cyrillic.
int rankOf(unsigned char b)
{
    // A letter's rank is its place in this table, not its byte value: 0xB4 ranks between 0xE3 and
    // 0xE4. Only lower case is needed, since the byte is lowered first.
    static const unsigned char kCyrillic[] = {
        0xE0, 0xE1, 0xE2, 0xE3, 0xB4, 0xE4, 0xE5, 0xB8, 0xBA, 0xE6, 0xE7, 0xE8, 0xB3,
        0xBF, 0xE9, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF, 0xF0, 0xF1, 0xF2, 0xF3, 0xF4,
        0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF};
    const unsigned char l = cp1251::lower(b);
    if (l >= '0' && l <= '9') return 100 + (l - '0');
    if (l >= 'a' && l <= 'z') return 200 + (l - 'a');
    for (std::size_t k = 0; k < sizeof kCyrillic; ++k)
        if (kCyrillic[k] == l) return 300 + static_cast<int>(k);
    // Such a byte can fall on either side of the digits: '-' is 45, below '0' at 100, while '{' is
    // 123, above '9' at 109.
    return l; // punctuation and the rest by byte, before every letter
}

} // namespace

std::optional<fs::path> findIgnoringCase(const fs::path& folder, std::string_view utf8Name)
{
    if (!isPlainFileName(utf8Name)) return std::nullopt;
    std::error_code ec;
    const fs::path exact = folder / std::string(utf8Name);
    // An exact match wins over names that differ in case; among several of those, the first in
    // directory order is taken.
    if (fs::exists(exact, ec)) return exact;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (sameIgnoringCase(name, utf8Name)) return it->path();
    }
    return std::nullopt;
}

std::vector<std::string> subfolders(const fs::path& folder) { return entries(folder, true); }
std::vector<std::string> regularFiles(const fs::path& folder) { return entries(folder, false); }

bool nameIsFree(const fs::path& folder, std::string_view utf8Stem)
{
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // "a123", "a123.rez" and "a123.tar.gz" all take the name "a123".
        const bool longer = name.size() > utf8Stem.size() && name[utf8Stem.size()] == '.';
        // The stem must end at the name's end or at a dot, so "a1234" does not take the name
        // "a123".
        if (name.size() == utf8Stem.size() || longer) {
            if (sameIgnoringCase(std::string_view(name).substr(0, utf8Stem.size()), utf8Stem))
                return false;
        }
    }
    return true;
}

void makeFilesWritable(const fs::path& folder)
{
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // The entry itself, never what a link points at: a descriptor of the
        // entry is taken without following, checked, and changed through.
        Fd fd(::open(it->path().c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat st {};
        if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        // Only the owner's read and write bits are added: 0444 becomes 0644.
        const mode_t wanted = (st.st_mode & 07777) | S_IRUSR | S_IWUSR;
        if (wanted == (st.st_mode & 07777)) continue;
        // fchmod refuses an O_PATH descriptor, so the mode is changed through its /proc entry,
        // which leads to the same file even if the name has changed.
        const std::string self = "/proc/self/fd/" + std::to_string(fd.get());
        ::chmod(self.c_str(), wanted);
    }
}

bool ukrainianLess(std::string_view a, std::string_view b)
{
    const Text ta = cp1251::fromUtf8(a);
    const Text tb = cp1251::fromUtf8(b);
    const std::size_t n = std::min(ta.size(), tb.size());
    // The first differing rank decides, one character at a time, so "test10" comes before "test2":
    // '1' ranks 101 and '2' ranks 102.
    for (std::size_t i = 0; i < n; ++i) {
        const int ra = rankOf(static_cast<unsigned char>(ta[i]));
        const int rb = rankOf(static_cast<unsigned char>(tb[i]));
        if (ra != rb) return ra < rb;
    }
    if (ta.size() != tb.size()) return ta.size() < tb.size();
    // Names that differ only in case have equal ranks; their bytes settle the order, so "A"
    // precedes "a" and sorting does not depend on directory order.
    return a < b;
}

} // namespace files
