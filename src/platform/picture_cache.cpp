/*
 * Stores the painted picture list as one raw file per build and reads it back when the file passes
 * every check. Both getters try the reader first and fall back to painting; only the keeping one
 * then writes a copy and prunes those of other builds. The reader and the writer share one layout:
 * magic, three 32-bit numbers, the pixel rows, then a checksum of all before it. A change to the
 * layout must be made in both. File errors are not reported to the caller.
 */
#include "platform/picture_cache.h"
#include "core/files.h"
#include "core/fnv_hash.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr char kMagic[8] = {'S', 'O', 'T', 'P', 'I', 'C', 'S', '1'};
// Magic, then width, height and picture count: 20 bytes.
constexpr std::size_t kHeader = 8 + 3 * 4;
constexpr std::size_t kMaxBytes = 16u << 20;


void putU32(Text& out, std::uint32_t v)
{
    // Lowest byte first, so 320 (0x140) is stored as 40 01 00 00.
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
}

std::uint32_t u32At(const Text& in, std::size_t at)
{
    std::uint32_t v = 0;
    // Without the step through unsigned char, a byte of 0x80 or more could be sign-extended and
    // set the higher bits too.
    for (int k = 0; k < 4; ++k) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[at + k])) << (8 * k);
    return v;
}

// The list is touched only after the last check, so on false the caller still has it as it was.
bool readKept(PictureList& list, const std::filesystem::path& file)
{
    const auto bytes = files::read(file, {kMaxBytes, false});
    // The size test comes before the header is read, as u32At does no bounds check.
    if (!bytes || bytes->size() < kHeader + 8 || std::memcmp(bytes->data(), kMagic, 8) != 0) return false;
    const std::uint32_t w = u32At(*bytes, 8), h = u32At(*bytes, 12), count = u32At(*bytes, 16);
    if (w != 320 || h != 160 || count != 7) return false;
    const std::size_t picture = std::size_t{w} * h * 4;
    // The exact size for 7 pictures of 320 x 160 is 20 + 7 * 204800 + 8 = 1433628 bytes; this
    // bounds the copying below.
    if (bytes->size() != kHeader + count * picture + 8) return false;
    std::uint64_t sum = 0;
    std::memcpy(&sum, bytes->data() + bytes->size() - 8, 8);
    if (sum != fnv1a(bytes->data(), bytes->size() - 8)) return false;
    list.width = static_cast<int>(w);
    list.height = static_cast<int>(h);
    list.pictures.clear();
    for (std::uint32_t k = 0; k < count; ++k) {
        QImage image(static_cast<int>(w), static_cast<int>(h), QImage::Format_RGB32);
        const char* from = bytes->data() + kHeader + k * picture;
        for (int y = 0; y < image.height(); ++y) std::memcpy(image.scanLine(y), from + std::size_t(y) * w * 4, w * 4);
        list.pictures.push_back(std::move(image));
    }
    return true;
}

void keep(const PictureList& list, const std::filesystem::path& file)
{
    Text out(kMagic, 8);
    putU32(out, static_cast<std::uint32_t>(list.width));
    putU32(out, static_cast<std::uint32_t>(list.height));
    putU32(out, static_cast<std::uint32_t>(list.pictures.size()));
    for (const QImage& p : list.pictures) {
        // The reader copies rows into RGB32 images, so four bytes a pixel in that format are what
        // must be written.
        const QImage image = p.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            out.append(reinterpret_cast<const char*>(image.constScanLine(y)), std::size_t(image.width()) * 4);
    }
    const std::uint64_t sum = fnv1a(out.data(), out.size());
    // The sum goes out in the machine's own byte order, and readKept takes it back the same way.
    out.append(reinterpret_cast<const char*>(&sum), 8);
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    files::writeAtomic(file, out);
}

bool isPictureListName(const std::string& name)
{
    // Prefix and ending take 13 characters, so a longer name has at least one between them.
    return name.rfind("pictures-", 0) == 0 && name.size() > 13 && name.compare(name.size() - 4, 4, ".raw") == 0;
}

// The copies of other builds in folder, newest first.
std::vector<std::filesystem::path> otherBuilds(const std::filesystem::path& folder, const std::filesystem::path& kept)
{
    std::error_code ec;
    std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> others;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.path() != kept && isPictureListName(entry.path().filename().string()) && entry.is_regular_file(ec))
            others.emplace_back(entry.last_write_time(ec), entry.path());
    std::sort(others.begin(), others.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::filesystem::path> paths;
    for (auto& other : others) paths.push_back(std::move(other.second));
    return paths;
}

// Every new build of the program keeps its own copy; the copies of earlier
// builds would otherwise pile up in the folder, one with every update. The
// newest other one stays, for two builds used by turns on one machine.
void forgetOtherBuilds(const std::filesystem::path& folder, const std::filesystem::path& kept)
{
    std::error_code ec;
    const auto others = otherBuilds(folder, kept);
    // Starts at 1 because the list is sorted newest first and entry 0 is the one to spare.
    for (std::size_t k = 1; k < others.size(); ++k) std::filesystem::remove(others[k], ec);
}

} // namespace

std::filesystem::path keptPicturesFile(const std::filesystem::path& folder)
{
    // The build stamp stands only in the name; nothing inside the file tells builds apart.
    return folder / ("pictures-" + std::to_string(pictureListBuild()) + ".raw");
}

void GetPicturesListKept(PictureList& list, const std::filesystem::path& folder)
{
    if (!folder.empty() && readKept(list, keptPicturesFile(folder))) return;
    GetPicturesList(list);
    // readKept accepts exactly seven pictures, so a list of another length would never be read
    // back.
    if (!folder.empty() && list.pictures.size() == 7) {
        keep(list, keptPicturesFile(folder));
        forgetOtherBuilds(folder, keptPicturesFile(folder));
    }
}

void GetPicturesListShipped(PictureList& list, const std::vector<std::filesystem::path>& folders)
{
    for (const auto& folder : folders)
        if (readKept(list, keptPicturesFile(folder))) return;
    GetPicturesList(list);
}

void forgetOtherPictureLists(const std::filesystem::path& folder)
{
    std::error_code ec;
    // Unlike forgetOtherBuilds, this spares not even the newest other copy.
    for (const auto& other : otherBuilds(folder, keptPicturesFile(folder))) std::filesystem::remove(other, ec);
}

void forgetUserPictureCache(const std::filesystem::path& folder)
{
    std::error_code ec;
    // Paths are gathered first, so the folder does not change while it is being walked.
    std::vector<std::filesystem::path> kept;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        const bool look = name.rfind("look-", 0) == 0 && entry.path().extension() == ".raw";
        // Matches names such as .look-1.tmp~, which the look test misses because of the leading
        // dot.
        const bool torn = name.rfind(".look-", 0) == 0 && name.size() > 5 && name.compare(name.size() - 5, 5, ".tmp~") == 0;
        if ((isPictureListName(name) || look || torn) && entry.is_regular_file(ec)) kept.push_back(entry.path());
    }
    for (const auto& file : kept) std::filesystem::remove(file, ec);
    // Only an empty folder goes: anything else in it is not ours to remove.
    if (std::filesystem::is_empty(folder, ec) && !ec) std::filesystem::remove(folder, ec);
}
