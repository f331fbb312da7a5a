/*
 * Finds the background folders of an installation, lists the bitmaps in them and loads one by
 * name. A missing folder travels as an empty path, which yields no names and a null picture
 * instead of an error. Names lose their extension in the list and get ".bmp" back on loading,
 * where letter case is ignored again.
 */
#include "presentation/background_pictures.h"
#include "core/cp1251.h"
#include "core/files.h"

#include <QByteArray>

namespace {

// Far beyond any screen's picture; a larger file is not a background.
constexpr std::size_t kMaxPictureBytes = 64u << 20;

// A file called just ".bmp" is refused, so callers can cut four characters and still have a name.
bool hasBitmapExtension(const std::string& name)
{
    if (name.size() <= 4) return false;
    const Text ext = cp1251::fromUtf8(name.substr(name.size() - 4));
    return cp1251::equalsIgnoreCase(ext, ".bmp");
}

std::filesystem::path subfolder(const std::optional<std::filesystem::path>& decor, const char* name)
{
    if (!decor) return {};
    return files::findIgnoringCase(*decor, name).value_or(std::filesystem::path());
}

} // namespace

BackgroundFolders backgroundFolders(const std::filesystem::path& programFolder)
{
    const auto decor = files::findIgnoringCase(programFolder, "Decor");
    return {subfolder(decor, "Fon1"), subfolder(decor, "Fon2")};
}

std::vector<Text> backgroundNames(const std::filesystem::path& folder)
{
    std::vector<Text> names;
    if (folder.empty()) return names;
    for (const std::string& file : files::regularFiles(folder)) {
        if (!hasBitmapExtension(file)) continue;
        bool lossless = true;
        Text name = cp1251::fromUtf8(file.substr(0, file.size() - 4), &lossless);
        if (lossless && !name.empty()) names.push_back(std::move(name));
    }
    return names;
}

QImage loadBackgroundPicture(const std::filesystem::path& folder, const Text& name)
{
    if (folder.empty() || name.empty()) return {};
    const auto path = files::findIgnoringCase(folder, cp1251::toUtf8(name) + ".bmp");
    if (!path) return {};
    const auto bytes = files::read(*path, {kMaxPictureBytes, true});
    if (!bytes) return {};
    // fromRawData() does not copy, so bytes must stay alive until the decoding is done, as it does
    // here.
    const QImage picture = QImage::fromData(QByteArray::fromRawData(bytes->data(), static_cast<int>(bytes->size())), "BMP");
    if (picture.isNull()) return {};
    return picture.convertToFormat(QImage::Format_RGB32);
}
