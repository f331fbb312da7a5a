/*
 * Settles at start-up which folder the program works in, filling it from a sample when it is still
 * bare. chooseProgramFolder drives this: it tests candidates with holdsTestBase and hands copying
 * to fillFromSample. The path helpers above it only compute places from their arguments and create
 * nothing. No state is kept between calls; file system errors come back as error codes, which end
 * up in a return value or message.
 */
#include "platform/program_folder.h"

#include "content/test_sets.h"
#include "core/files.h"

#include <sys/vfs.h>
#include <unistd.h>

#include <array>

namespace fs = std::filesystem;

bool holdsTestBase(const fs::path& folder)
{
    // The error code keeps is_directory from throwing; a base that can't be examined counts as
    // absent.
    std::error_code ec;
    const auto base = files::findIgnoringCase(folder, kBaseFolderName);
    return base && fs::is_directory(*base, ec);
}

// An empty variable counts as unset. With neither value usable the result is relative, so it
// depends on the current directory.
fs::path userProgramFolder(const char* xdgDataHome, const char* home)
{
    // A relative XDG_DATA_HOME is invalid and ignored.
    if (xdgDataHome && *xdgDataHome && fs::path(xdgDataHome).is_absolute()) return fs::path(xdgDataHome) / "sot";
    if (home && *home) return fs::path(home) / ".local" / "share" / "sot";
    return fs::path(".local") / "share" / "sot";
}

std::vector<fs::path> sampleFoldersFor(const fs::path& binFolder)
{
    // Plain path arithmetic: /usr/bin gives /usr, hence /usr/share/sot/school. A trailing slash on
    // binFolder would make the prefix /usr/bin itself.
    const fs::path prefix = binFolder.parent_path();
    return {prefix / "share" / "sot" / "school", prefix / "school"};
}

std::vector<fs::path> shippedPictureFoldersFor(const fs::path& binFolder)
{
    const fs::path prefix = binFolder.parent_path();
    return {prefix / "lib" / "sot" / "pictures", prefix / "pictures"};
}

bool onNetworkFileSystem(const fs::path& folder)
{
    struct statfs st {};
    // A folder that can't be queried, for instance one that does not exist yet, counts as local.
    if (::statfs(folder.c_str(), &st) != 0) return false;
    // NFS, SMB, CIFS, SMB2, AFS, Coda, Ceph, 9p, FUSE (sshfs and the like).
    constexpr std::array<unsigned long, 9> kNetwork = {0x6969,     0x517B,     0xFF534D42, 0xFE534D42, 0x5346414F,
                                                       0x73757245, 0x00C36400, 0x01021997, 0x65735546};
    // Unsigned, so that numbers with the top bit set, such as 0xFF534D42, also match where f_type
    // is a signed 32-bit field.
    const auto type = static_cast<unsigned long>(st.f_type);
    for (const unsigned long t : kNetwork)
        if (t == type) return true;
    return false;
}

fs::path keptLookFolder(const fs::path& programFolder)
{
    if (programFolder.empty() || onNetworkFileSystem(programFolder)) return {};
    // An existing folder is used in whatever case its name is written; otherwise the path is only
    // named here, not created.
    const auto decor = files::findIgnoringCase(programFolder, "Decor").value_or(programFolder / "Decor");
    return decor / "cache";
}

namespace {

std::optional<fs::path> firstSample(const std::vector<fs::path>& samples)
{
    for (const auto& sample : samples)
        if (holdsTestBase(sample)) return sample;
    return std::nullopt;
}

// Files already in the target win over the sample's. After a failure, whatever was copied so far
// stays, and ec tells why.
bool copyMissing(const fs::path& from, const fs::path& to, std::error_code& ec)
{
    fs::create_directories(to, ec);
    if (ec) return false;
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::skip_existing, ec);
    return !ec;
}

bool isEmptyFolder(const fs::path& folder)
{
    std::error_code ec;
    return fs::is_directory(folder, ec) && fs::is_empty(folder, ec) && !ec;
}

} // namespace

bool fillFromSample(const fs::path& folder, const fs::path& sample, std::string* fault)
{
    std::error_code ec;
    if (fs::exists(folder, ec)) {
        if (copyMissing(sample, folder, ec)) return true;
        *fault = ec.message();
        return false;
    }
    // Copied beside its place and renamed, so that a copy broken off (a full
    // disk, a killed program) is never taken for a program folder.
    const fs::path part = folder.parent_path() / (folder.filename().string() + ".part-" + std::to_string(getpid()));
    // Leftovers under the same process number must go first: copyMissing skips existing files and
    // would keep a half-written one.
    fs::remove_all(part, ec);
    bool renamed = false;
    if (copyMissing(sample, part, ec)) {
        fs::rename(part, folder, ec);
        renamed = !ec;
    }
    // Cleaning up uses its own code, so that ec still holds the reason the copy or rename failed.
    std::error_code ignored;
    if (renamed) return true;
    fs::remove_all(part, ignored);
    // Another start of the program (a second window of the same user) may have put its copy there first.
    if (holdsTestBase(folder)) return true;
    *fault = ec.message();
    return false;
}

ProgramFolderChoice chooseProgramFolder(const ProgramFolderPlaces& places)
{
    const auto sample = firstSample(places.sampleFolders);
    if (places.folderOption) {
        const fs::path& given = *places.folderOption;
        const fs::path folder = given.is_absolute() ? given : places.workingFolder / given;
        std::error_code ec;
        if (!fs::is_directory(folder, ec))
            return {folder, false, "sot: " + folder.string() + ": no such folder"};
        // A new, empty shared folder is set up as the sample; a folder that
        // holds anything is the school's own and is left as it is.
        if (sample && isEmptyFolder(folder)) {
            std::string fault;
            // A failed copy still leaves the folder usable; only a missing --folder stops the
            // start.
            if (!fillFromSample(folder, *sample, &fault))
                return {folder, true, "sot: " + folder.string() + ": the sample could not be copied: " + fault};
            return {folder, true, "sot: " + folder.string() + ": filled from the sample " + sample->string()};
        }
        return {folder, true, ""};
    }
    if (holdsTestBase(places.workingFolder)) return {places.workingFolder, true, ""};

    const fs::path folder = places.userFolder;
    if (holdsTestBase(folder)) return {folder, true, ""};
    std::error_code ec;
    if (!sample) {
        fs::create_directories(folder, ec);
        return {folder, true, "sot: no sample installation found; " + folder.string() + " holds no tests"};
    }
    // An error here is not reported at once: fillFromSample needs the same parent and then fails
    // with its own message.
    fs::create_directories(folder.parent_path(), ec);
    std::string fault;
    if (!fillFromSample(folder, *sample, &fault))
        return {folder, true, "sot: " + folder.string() + ": the sample could not be copied: " + fault};
    return {folder, true, ""};
}
