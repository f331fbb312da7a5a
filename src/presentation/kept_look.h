// The main screen's look kept between starts. Building it is the longest
// step of the start after the picture list, and it comes out the same on
// every start of the same build with the same screen, appearance values and
// background pictures: so the first build is written to the cache folder and
// later starts map it instead. The kept copy is checked whole (its key, every
// size, its length and a sum over every byte); anything wrong with it
// (missing, torn, another build's or key's, damaged) builds the look afresh
// and writes it again.
#pragma once
#include "core/text.h"
#include "presentation/main_screen_look.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>

// What a kept look is kept under: this build, the screen layout, every
// appearance value but the desktop picture, and the listing of the two
// background folders (each file's name, size and times).
struct LookKey {
    ScreenLayout layout;
    Text bytes;
};

// The key of a look; none when the look must not be kept: the "Прозорий"
// program background over a desktop picture differs on every start, and
// without a way to name this build a kept look could outlive its painter.
std::optional<LookKey> lookKeyOf(const ScreenLayout& layout, const LookChoice& choice);
// The same with the build named by the caller (a kept copy of another build).
LookKey lookKeyOf(const ScreenLayout& layout, const LookChoice& choice, unsigned long long build);

// The file of a key's look in folder.
std::filesystem::path keptLookFile(const std::filesystem::path& folder, const LookKey& key);

// The kept look of the key, its pictures over the mapped file; nothing on
// any fault of the file.
std::optional<MainScreenLook> readKeptLook(const std::filesystem::path& folder, const LookKey& key);

// Writes the look under its key (atomically) and removes kept looks of
// other keys but the latest one, so that going back to the look before a
// change in the options finds it too. False when nothing was written.
bool keepLook(const std::filesystem::path& folder, const LookKey& key, const MainScreenLook& look);

// The sum a kept look ends with, over all its bytes before it, for those
// that check or make one.
std::uint64_t keptLookSum(const unsigned char* data, std::size_t size);

// Runs the writing of a kept look: at once, or on another thread so that
// the window need not wait for the disk.
using LookKeeper = std::function<void(std::function<void()> write)>;

// ApplyTheme through the kept copy in folder: read when whole, else built
// and then kept through keeper (at once without one). An empty folder keeps
// nothing.
MainScreenLook ApplyThemeKept(const PictureList& pictures, const ScreenLayout& layout, const LookChoice& choice,
                              const std::filesystem::path& folder, const LookKeeper& keeper = {});

// The same for the start of the program, where the window is being made:
// the sum over a kept copy is checked on a thread of its own meanwhile,
// and the window asks `intact` before it shows the pictures. A copy found
// damaged is removed, so that ApplyThemeKept then builds the look afresh.
struct LookBeingChecked {
    MainScreenLook look;
    std::shared_future<bool> intact; // not valid: nothing to check (built afresh)
};
LookBeingChecked ApplyThemeKeptChecking(const PictureList& pictures, const ScreenLayout& layout,
                                        const LookChoice& choice, const std::filesystem::path& folder,
                                        const LookKeeper& keeper = {});
