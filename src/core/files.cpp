#include "core/files.h"
#include "core/cp1251.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

std::optional<Text> read(const fs::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    Text out;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return out;
}

namespace {

bool writeAll(int fd, const Text& bytes)
{
    std::size_t done = 0;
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

} // namespace

bool writeAtomic(const fs::path& path, const Text& bytes)
{
    fs::path tmp = path;
    tmp += ".tmp~";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = std::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(tmp.c_str());
    return ok;
}

bool appendGroup(const fs::path& path, const Text& bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const off_t old = ::lseek(fd, 0, SEEK_END);
    bool ok = old >= 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
    if (!ok && old >= 0) {
        // Leave the file as it was: a half group would shift every later record.
        if (::ftruncate(fd, old) != 0) ok = false;
    }
    if (::close(fd) != 0) ok = false;
    return ok;
}

bool isPlainFileName(std::string_view name)
{
    if (name.empty() || name == "." || name == "..") return false;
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
    if (!okA || !okB) return a == b;
    return cp1251::equalsIgnoreCase(ta, tb);
}

std::vector<std::string> entries(const fs::path& folder, bool wantFolders)
{
    std::vector<std::string> names;
    std::error_code ec;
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
    static const unsigned char kCyrillic[] = {
        0xE0, 0xE1, 0xE2, 0xE3, 0xB4, 0xE4, 0xE5, 0xB8, 0xBA, 0xE6, 0xE7, 0xE8, 0xB3,
        0xBF, 0xE9, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF, 0xF0, 0xF1, 0xF2, 0xF3, 0xF4,
        0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF};
    const unsigned char l = cp1251::lower(b);
    if (l >= '0' && l <= '9') return 100 + (l - '0');
    if (l >= 'a' && l <= 'z') return 200 + (l - 'a');
    for (std::size_t k = 0; k < sizeof kCyrillic; ++k)
        if (kCyrillic[k] == l) return 300 + static_cast<int>(k);
    return l; // punctuation and the rest by byte, before every letter
}

} // namespace

std::optional<fs::path> findIgnoringCase(const fs::path& folder, std::string_view utf8Name)
{
    if (!isPlainFileName(utf8Name)) return std::nullopt;
    std::error_code ec;
    const fs::path exact = folder / std::string(utf8Name);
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
        std::error_code sec;
        if (!it->is_regular_file(sec)) continue;
        fs::permissions(it->path(), fs::perms::owner_read | fs::perms::owner_write,
                        fs::perm_options::add, sec);
    }
}

bool ukrainianLess(std::string_view a, std::string_view b)
{
    const Text ta = cp1251::fromUtf8(a);
    const Text tb = cp1251::fromUtf8(b);
    const std::size_t n = std::min(ta.size(), tb.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int ra = rankOf(static_cast<unsigned char>(ta[i]));
        const int rb = rankOf(static_cast<unsigned char>(tb[i]));
        if (ra != rb) return ra < rb;
    }
    if (ta.size() != tb.size()) return ta.size() < tb.size();
    return a < b;
}

} // namespace files
