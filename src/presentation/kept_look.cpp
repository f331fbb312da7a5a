#include "presentation/kept_look.h"
#include "core/fnv_hash.h"

#include "core/cp1251.h"
#include "core/files.h"
#include "platform/mapped_file.h"
#include "platform/picture_library.h"

#include <QtGlobal>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr char kMagic[8] = {'S', 'O', 'T', 'L', 'O', 'O', 'K', '1'};
// Every picture starts on a cache line; the sum runs over whole blocks of 32 bytes.
constexpr std::size_t kAlign = 64;
constexpr std::size_t kSumBytes = 8;
// Far beyond the look of any screen.
constexpr std::size_t kMaxBytes = std::size_t{1} << 30;
constexpr int kMaxSide = 1 << 15;
constexpr std::uint32_t kMaxName = 4096;
// The look in force and the one before it.
constexpr std::size_t kKeptLooks = 2;

std::size_t aligned(std::size_t n) { return (n + kAlign - 1) / kAlign * kAlign; }


// A sum over the file's 64-bit words in four independent lanes, each with a
// running sum of its sums so that words moved around are noticed too: any
// changed word changes its lane's plain sum. It runs at the speed of memory,
// where a byte-wise hash over a full-screen look would take longer than
// building it.
class WordSummer {
public:
    void add(TextView bytes)
    {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
        std::size_t n = bytes.size();
        length_ += n;
        // A block begun by the piece before is completed first.
        if (carried_ > 0) {
            const std::size_t take = std::min(n, kBlock - carried_);
            std::memcpy(carry_ + carried_, p, take);
            carried_ += take;
            p += take;
            n -= take;
            if (carried_ < kBlock) return;
            addBlocks(carry_, kBlock);
            carried_ = 0;
        }
        const std::size_t whole = n / kBlock * kBlock;
        addBlocks(p, whole);
        std::memcpy(carry_, p + whole, n - whole);
        carried_ = n - whole;
    }
    // The bytes not filling a last block count as if padded with zeros.
    std::uint64_t sum()
    {
        if (carried_ > 0) {
            std::memset(carry_ + carried_, 0, kBlock - carried_);
            addBlocks(carry_, kBlock);
            carried_ = 0;
        }
        std::uint64_t h = fnv1a(kFnvStart, &length_, sizeof length_);
        for (int k = 0; k < 4; ++k) h = fnv1a(fnv1a(h, &s_[k], 8), &t_[k], 8);
        return h;
    }

private:
    static constexpr std::size_t kBlock = 32;
    void addBlocks(const unsigned char* data, std::size_t n)
    {
        for (std::size_t i = 0; i < n; i += kBlock)
            for (int k = 0; k < 4; ++k) {
                std::uint64_t w;
                std::memcpy(&w, data + i + 8 * k, 8);
                s_[k] += w;
                t_[k] += s_[k];
            }
    }
    std::uint64_t s_[4] = {}, t_[4] = {};
    std::uint64_t length_ = 0;
    unsigned char carry_[kBlock] = {};
    std::size_t carried_ = 0;
};

class Writer {
public:
    explicit Writer(Text& out) : out_(out) {}
    void bytes(const void* data, std::size_t n) { out_.append(static_cast<const char*>(data), n); }
    void u8(std::uint8_t v) { bytes(&v, 1); }
    void u32(std::uint32_t v) { bytes(&v, 4); }
    void i32(std::int32_t v) { bytes(&v, 4); }
    void u64(std::uint64_t v) { bytes(&v, 8); }
    void f64(double v) { bytes(&v, 8); }
    void text(const Text& t)
    {
        u32(static_cast<std::uint32_t>(t.size()));
        bytes(t.data(), t.size());
    }
    void padTo(std::size_t n) { out_.resize(n, '\0'); }

private:
    Text& out_;
};

// Reads fields inside [0, size); past the end every field is 0 and ok() false.
class Reader {
public:
    Reader(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}
    bool take(void* to, std::size_t n)
    {
        if (!ok_ || n > size_ - at_) {
            ok_ = false;
            std::memset(to, 0, n);
            return false;
        }
        std::memcpy(to, data_ + at_, n);
        at_ += n;
        return true;
    }
    template <class T>
    T get()
    {
        T v{};
        take(&v, sizeof v);
        return v;
    }
    Text text(std::uint32_t maxLength)
    {
        const auto n = get<std::uint32_t>();
        if (n > maxLength || n > size_ - at_) {
            ok_ = false;
            return {};
        }
        Text t(reinterpret_cast<const char*>(data_ + at_), n);
        at_ += n;
        return t;
    }
    bool ok() const { return ok_; }
    std::size_t at() const { return at_; }

private:
    const unsigned char* data_;
    std::size_t size_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

// ---- the key ----------------------------------------------------------------

// Names this build: the painter of the picture list, the Qt it draws with,
// and the program file itself, which any change to the look's code relinks.
std::optional<unsigned long long> thisBuild()
{
    struct stat st {};
    if (::stat("/proc/self/exe", &st) != 0) return std::nullopt;
    std::uint64_t h = kFnvStart;
    const unsigned long long pictures = pictureListBuild();
    h = fnv1a(h, &pictures, sizeof pictures);
    const char* qt = qVersion();
    h = fnv1a(h, qt, std::strlen(qt));
    for (const std::int64_t v : {std::int64_t(st.st_dev), std::int64_t(st.st_ino), std::int64_t(st.st_size),
                                 std::int64_t(st.st_mtim.tv_sec), std::int64_t(st.st_mtim.tv_nsec)})
        h = fnv1a(h, &v, sizeof v);
    return h;
}

void putRect(Writer& w, const PixelRect& r)
{
    for (const int v : {r.left, r.top, r.width, r.height}) w.i32(v);
}

void putLayout(Writer& w, const ScreenLayout& l)
{
    w.i32(l.screenWidth);
    w.i32(l.screenHeight);
    w.u8(l.fullScreen);
    w.u8(l.proportional);
    w.f64(l.sx);
    w.f64(l.sy);
    w.f64(l.s);
    putRect(w, l.window);
}

void putTime(Writer& w, const struct timespec& t)
{
    w.u64(static_cast<std::uint64_t>(t.tv_sec));
    w.u64(static_cast<std::uint64_t>(t.tv_nsec));
}

// What the named background pictures are: every entry of the folder with
// its size and times, so that a picture added, removed, renamed or written
// over gives another key. Reading the folder is far quicker than the pictures.
void putFolder(Writer& w, const std::filesystem::path& folder)
{
    if (folder.empty()) {
        w.u8(0);
        return;
    }
    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    w.u8(ec ? 2 : 1);
    w.u32(static_cast<std::uint32_t>(names.size()));
    for (const std::string& name : names) {
        w.text(name);
        struct stat st {};
        // The pictures are read through links, so the link's target counts.
        const bool known = ::stat((folder / name).c_str(), &st) == 0;
        w.u8(known);
        if (!known) continue;
        w.u32(st.st_mode);
        w.u64(static_cast<std::uint64_t>(st.st_size));
        putTime(w, st.st_mtim);
        putTime(w, st.st_ctim);
    }
}

// ---- the pictures -------------------------------------------------------------

constexpr std::size_t kPictures = 18;

// Every picture of a look in the file's order; the answers background last,
// null when there is none.
std::array<QImage, kPictures> picturesOf(const MainScreenLook& l)
{
    const BackgroundPieces& p = l.pieces;
    return {l.screenBackground, p.title, p.question, p.taskArea, p.clock, p.diagram,
            p.ok, p.skip, p.banner, p.menuStrip, l.clockFace, l.diagramFace,
            l.iconAreaPiece, l.menuStrip, l.questionBackground, l.cardTexture, l.emblem,
            l.answersBackground.value_or(QImage())};
}

void setPictures(MainScreenLook& l, std::array<QImage, kPictures>& from, bool answers)
{
    BackgroundPieces& p = l.pieces;
    QImage* to[kPictures] = {&l.screenBackground, &p.title, &p.question, &p.taskArea, &p.clock, &p.diagram,
                             &p.ok, &p.skip, &p.banner, &p.menuStrip, &l.clockFace, &l.diagramFace,
                             &l.iconAreaPiece, &l.menuStrip, &l.questionBackground, &l.cardTexture, &l.emblem,
                             nullptr};
    for (std::size_t k = 0; k + 1 < kPictures; ++k) *to[k] = std::move(from[k]);
    if (answers) l.answersBackground = std::move(from[kPictures - 1]);
}

// Formats of plain pixels; a colour table would need keeping too.
bool keptFormat(int format)
{
    if (format <= QImage::Format_Invalid || format >= QImage::NImageFormats) return false;
    const auto f = static_cast<QImage::Format>(format);
    return f != QImage::Format_Mono && f != QImage::Format_MonoLSB && f != QImage::Format_Indexed8;
}

// The line length Qt gives a picture of its own: whole 32-bit words.
std::size_t lineBytes(int width, int format)
{
    const int bits = QImage::toPixelFormat(static_cast<QImage::Format>(format)).bitsPerPixel();
    return (std::size_t(width) * std::size_t(bits) + 31) / 32 * 4;
}

struct PictureShape {
    std::int32_t width = 0, height = 0, format = 0, bytesPerLine = 0;
    bool null() const { return width == 0 && height == 0 && format == 0 && bytesPerLine == 0; }
    std::size_t bytes() const { return std::size_t(bytesPerLine) * std::size_t(height); }
};

bool plausible(const PictureShape& s)
{
    if (s.null()) return true;
    return s.width > 0 && s.width <= kMaxSide && s.height > 0 && s.height <= kMaxSide && keptFormat(s.format) &&
           std::size_t(s.bytesPerLine) == lineBytes(s.width, s.format);
}

bool fits(const QImage& image, const PixelRect& r)
{
    if (r.width <= 0 || r.height <= 0) return image.isNull();
    return image.width() == r.width && image.height() == r.height;
}

// The pictures stand where the layout puts them: a kept look of the right
// key can only fail this through a fault of this reader or its writer.
bool fitsLayout(const MainScreenLook& l)
{
    const MainScreenRects& r = l.rects;
    const BackgroundPieces& p = l.pieces;
    if (!fits(l.screenBackground, l.layout.window)) return false;
    const bool pieces = fits(p.title, r.title) && fits(p.question, r.question) && fits(p.taskArea, r.taskArea) &&
                        fits(p.clock, r.clock) && fits(p.diagram, r.diagram) && fits(p.ok, r.ok) &&
                        fits(p.skip, r.skip) && fits(p.banner, r.banner) && fits(p.menuStrip, r.menuStrip) &&
                        fits(l.questionBackground, r.question);
    if (!pieces) return false;
    return !l.answersBackground || l.answersBackground->width() == r.taskArea.width;
}

// The sum the file ends with against the sum over what it holds, taken a
// piece at a time, each piece's pages going back to the file cache once
// summed but those of [keepFrom, keepTo): the whole file never takes the
// program's memory at once.
bool sumHoldsReleasing(const MappedFile& file, std::size_t keepFrom, std::size_t keepTo)
{
    constexpr std::size_t kPiece = std::size_t{1} << 20;
    const std::size_t body = file.size() - kSumBytes;
    WordSummer summer;
    for (std::size_t at = 0; at < body; at += kPiece) {
        const std::size_t n = std::min(kPiece, body - at);
        summer.add(TextView(reinterpret_cast<const char*>(file.data() + at), n));
        if (at + n <= keepFrom || at >= keepTo) file.releasePages(at, at + n);
    }
    std::uint64_t sum;
    std::memcpy(&sum, file.data() + body, kSumBytes);
    return sum == summer.sum();
}

// The look over the mapping, every field and size checked; the sum too
// unless the caller checks it itself.
std::optional<MainScreenLook> parse(const std::shared_ptr<const MappedFile>& file, const LookKey& key, bool checkSum)
{
    const std::size_t body = file->size() - kSumBytes;
    Reader in(file->data(), body);
    char magic[8];
    if (!in.take(magic, 8) || std::memcmp(magic, kMagic, 8) != 0) return std::nullopt;
    if (in.text(static_cast<std::uint32_t>(key.bytes.size())) != key.bytes || !in.ok()) return std::nullopt;

    MainScreenLook look;
    look.keptFile = file;
    look.layout = key.layout;
    look.rects = mainScreenRects(key.layout);
    look.programBackgroundName = in.text(kMaxName);
    look.questionBackgroundName = in.text(kMaxName);
    look.answerBackgroundName = in.text(kMaxName);
    const Text theme = in.text(kMaxName);
    look.box = in.get<std::uint32_t>();
    look.clockStep = in.get<std::int32_t>();
    look.clockFrame = in.get<std::uint8_t>() != 0;
    look.clockColour = in.get<std::uint32_t>();
    look.archColour = in.get<std::uint32_t>();
    look.answerPictureWidth = in.get<std::int32_t>();
    const bool answers = in.get<std::uint8_t>() != 0;
    if (in.get<std::uint32_t>() != kPictures) return std::nullopt;
    std::array<PictureShape, kPictures> shapes;
    for (PictureShape& s : shapes) {
        s.width = in.get<std::int32_t>();
        s.height = in.get<std::int32_t>();
        s.format = in.get<std::int32_t>();
        s.bytesPerLine = in.get<std::int32_t>();
        if (!plausible(s)) return std::nullopt;
    }
    if (!in.ok()) return std::nullopt;
    look.theme = &colourThemeNamed(theme);
    if (look.theme->name != theme) return std::nullopt;

    // The pictures follow the header one after another, each on its own
    // cache line, up to the sum: exactly, or the file is not what was written.
    std::size_t at = aligned(in.at());
    std::array<std::size_t, kPictures> offsets{};
    for (std::size_t k = 0; k < kPictures; ++k) {
        offsets[k] = at;
        at += aligned(shapes[k].bytes());
        if (at > body) return std::nullopt;
    }
    if (at != body) return std::nullopt;
    // Checked now, each piece's pages going back to the file cache once
    // summed: only the pictures drawn come back.
    if (checkSum && !sumHoldsReleasing(*file, 0, 0)) return std::nullopt;

    std::array<QImage, kPictures> pictures;
    for (std::size_t k = 0; k < kPictures; ++k) {
        const PictureShape& s = shapes[k];
        if (s.null()) continue;
        pictures[k] = imageOver(file, offsets[k], s.width, s.height, s.bytesPerLine, static_cast<QImage::Format>(s.format));
        if (pictures[k].isNull()) return std::nullopt;
    }
    if (answers && shapes[kPictures - 1].null()) return std::nullopt;
    setPictures(look, pictures, answers);
    if (!fitsLayout(look)) return std::nullopt;
    return look;
}

bool isKeptLookName(const std::string& name)
{
    return name.size() > 9 && name.rfind("look-", 0) == 0 && name.compare(name.size() - 4, 4, ".raw") == 0;
}

bool isLeftTemporary(const std::string& name)
{
    return name.rfind(".look-", 0) == 0 && name.size() > 5 && name.compare(name.size() - 5, 5, ".tmp~") == 0;
}

// Kept looks of other keys go but the latest; so do temporary files a
// writer killed in the middle left more than an hour ago.
void removeOthers(const std::filesystem::path& folder, const std::filesystem::path& kept)
{
    namespace fs = std::filesystem;
    std::vector<std::pair<fs::file_time_type, fs::path>> looks;
    const auto now = fs::file_time_type::clock::now();
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code timeFault;
        const auto time = it->last_write_time(timeFault);
        if (timeFault) continue;
        if (isKeptLookName(name) && it->path() != kept) looks.emplace_back(time, it->path());
        else if (isLeftTemporary(name) && now - time > std::chrono::hours(1)) fs::remove(it->path(), timeFault);
    }
    std::sort(looks.begin(), looks.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t k = kKeptLooks - 1; k < looks.size(); ++k) fs::remove(looks[k].second, ec);
}

} // namespace

LookKey lookKeyOf(const ScreenLayout& layout, const LookChoice& choice, unsigned long long build)
{
    LookKey key;
    key.layout = layout;
    Writer w(key.bytes);
    w.u64(build);
    putLayout(w, layout);
    for (const Text* t : {&choice.programBackground, &choice.questionBackground, &choice.answerBackground,
                          &choice.theme, &choice.effect})
        w.text(*t);
    w.u8(choice.clockFrame);
    w.u8(choice.clockColourOption);
    w.u32(choice.clockColour);
    putFolder(w, choice.folders.programBackgrounds);
    putFolder(w, choice.folders.panelBackgrounds);
    return key;
}

std::optional<LookKey> lookKeyOf(const ScreenLayout& layout, const LookChoice& choice)
{
    if (choice.programBackground == cpText("Прозорий") && !choice.desktop.isNull()) return std::nullopt;
    const auto build = thisBuild();
    if (!build) return std::nullopt;
    return lookKeyOf(layout, choice, *build);
}

std::filesystem::path keptLookFile(const std::filesystem::path& folder, const LookKey& key)
{
    char name[32];
    std::snprintf(name, sizeof name, "look-%016llx.raw",
                  static_cast<unsigned long long>(fnv1a(kFnvStart, key.bytes.data(), key.bytes.size())));
    return folder / name;
}

namespace {

std::shared_ptr<const MappedFile> mapKeptLook(const std::filesystem::path& file)
{
    auto mapped = MappedFile::open(file, kMaxBytes);
    if (!mapped || mapped->size() < kAlign + kSumBytes || (mapped->size() - kSumBytes) % kAlign != 0) return nullptr;
    return mapped;
}

// The look in force is the latest used: the last to go when others are kept.
void markInForce(const std::filesystem::path& file)
{
    std::error_code ec;
    std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now(), ec);
}

} // namespace

std::optional<MainScreenLook> readKeptLook(const std::filesystem::path& folder, const LookKey& key)
{
    const auto file = mapKeptLook(keptLookFile(folder, key));
    if (!file) return std::nullopt;
    auto look = parse(file, key, true);
    if (look) markInForce(keptLookFile(folder, key));
    return look;
}

bool keepLook(const std::filesystem::path& folder, const LookKey& key, const MainScreenLook& look)
{
    if (!look.theme) return false;
    const auto pictures = picturesOf(look);
    std::array<PictureShape, kPictures> shapes;
    std::size_t pixels = 0;
    for (std::size_t k = 0; k < kPictures; ++k) {
        const QImage& p = pictures[k];
        if (p.isNull()) continue;
        PictureShape& s = shapes[k];
        s = {p.width(), p.height(), static_cast<std::int32_t>(p.format()), static_cast<std::int32_t>(p.bytesPerLine())};
        if (!plausible(s)) return false;
        pixels += aligned(s.bytes());
    }

    Text header;
    Writer w(header);
    w.bytes(kMagic, 8);
    w.text(key.bytes);
    for (const Text* t : {&look.programBackgroundName, &look.questionBackgroundName, &look.answerBackgroundName,
                          &look.theme->name})
        w.text(*t);
    w.u32(look.box);
    w.i32(look.clockStep);
    w.u8(look.clockFrame);
    w.u32(look.clockColour);
    w.u32(look.archColour);
    w.i32(look.answerPictureWidth);
    w.u8(look.answersBackground.has_value());
    w.u32(kPictures);
    for (const PictureShape& s : shapes)
        for (const std::int32_t v : {s.width, s.height, s.format, s.bytesPerLine}) w.i32(v);
    w.padTo(aligned(header.size()));

    // The pictures go to the file from where they lie, each padded to its
    // cache line, with the sum taken on the way.
    static constexpr char kZeros[kAlign] = {};
    std::vector<TextView> pieces{header};
    WordSummer sum;
    sum.add(header);
    for (std::size_t k = 0; k < kPictures; ++k) {
        if (shapes[k].null()) continue;
        const std::size_t n = shapes[k].bytes();
        const TextView pixels(reinterpret_cast<const char*>(pictures[k].constBits()), n);
        const TextView padding(kZeros, aligned(n) - n);
        for (const TextView piece : {pixels, padding}) {
            pieces.push_back(piece);
            sum.add(piece);
        }
    }
    const std::uint64_t total = sum.sum();
    pieces.emplace_back(reinterpret_cast<const char*>(&total), kSumBytes);

    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::filesystem::path file = keptLookFile(folder, key);
    if (!files::writeAtomicPieces(file, pieces)) return false;
    removeOthers(folder, file);
    return true;
}

namespace {

MainScreenLook buildAndKeep(const PictureList& pictures, const ScreenLayout& layout, const LookChoice& choice,
                            const std::filesystem::path& folder, const std::optional<LookKey>& key,
                            const LookKeeper& keeper)
{
    MainScreenLook look = ApplyTheme(pictures, layout, choice);
    if (!key) return look;
    // The writer holds its own copy: the pictures are shared, and a change
    // the window makes to its look copies them first.
    auto write = [folder, key = *key, look] { keepLook(folder, key, look); };
    if (keeper) keeper(std::move(write));
    else write();
    return look;
}

} // namespace

MainScreenLook ApplyThemeKept(const PictureList& pictures, const ScreenLayout& layout, const LookChoice& choice,
                              const std::filesystem::path& folder, const LookKeeper& keeper)
{
    const auto key = folder.empty() ? std::nullopt : lookKeyOf(layout, choice);
    if (key)
        if (auto kept = readKeptLook(folder, *key)) return std::move(*kept);
    return buildAndKeep(pictures, layout, choice, folder, key, keeper);
}

LookBeingChecked ApplyThemeKeptChecking(const PictureList& pictures, const ScreenLayout& layout,
                                        const LookChoice& choice, const std::filesystem::path& folder,
                                        const LookKeeper& keeper)
{
    const auto key = folder.empty() ? std::nullopt : lookKeyOf(layout, choice);
    if (key) {
        const std::filesystem::path path = keptLookFile(folder, *key);
        if (const auto file = mapKeptLook(path))
            if (auto kept = parse(file, *key, false)) {
                // The screen's background is drawn whole by the first frame:
                // its pages, brought in by the check, stay.
                const QImage& background = kept->screenBackground;
                const std::size_t from = background.isNull() ? 0 : background.constBits() - file->data();
                const std::size_t to = from + static_cast<std::size_t>(background.sizeInBytes());
                auto check = [file, path, from, to] {
                    const bool whole = sumHoldsReleasing(*file, from, to);
                    std::error_code ec;
                    if (!whole) std::filesystem::remove(path, ec);
                    if (!whole) return false;
                    markInForce(path);
                    return true;
                };
                return {std::move(*kept), std::async(std::launch::async, std::move(check)).share()};
            }
    }
    return {buildAndKeep(pictures, layout, choice, folder, key, keeper), {}};
}

std::uint64_t keptLookSum(const unsigned char* data, std::size_t n)
{
    WordSummer sum;
    sum.add(TextView(reinterpret_cast<const char*>(data), n));
    return sum.sum();
}
