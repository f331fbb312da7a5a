#include "content/result_name.h"
#include "core/cp1251.h"
#include "core/files.h"

#include <set>

namespace {

// Draws before the free names are listed and one is picked among them: with
// most names free the first draw nearly always succeeds.
constexpr int kDraws = 40;

// The names already taken in the folder: every file's name up to its first
// dot, letter case ignored, read once for a whole draw.
class TakenNames {
public:
    explicit TakenNames(const std::filesystem::path& folder)
    {
        std::error_code ec;
        for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            taken_.insert(cp1251::lower(name.substr(0, name.find('.'))));
        }
    }
    bool has(const std::string& name) const { return taken_.count(cp1251::lower(name)) != 0; }
    // The free names of the letters, in order.
    std::vector<std::string> freeNames(const std::string& letters) const
    {
        std::vector<std::string> free;
        for (char letter : letters)
            for (int d = 100; d <= 998; ++d) {
                const std::string name = std::string(1, letter) + std::to_string(d);
                if (!has(name)) free.push_back(name);
            }
        return free;
    }

private:
    std::set<Text> taken_;
};

std::string lettersOf(TWorkMode mode, char runLetter)
{
    if (mode == TWorkMode::ControlWork) return "abcdefghijklmnopqrstuvw";
    Random notDrawn(0); // only control work draws its letter
    return std::string(1, resultLetter(mode, runLetter, notDrawn));
}

// Uniform over the free names either way: draws that meet a free name are,
// and so is the pick among the list.
std::string drawFree(const TakenNames& taken, const std::string& letters, Random& random,
                     const std::function<std::string()>& draw, const std::function<void(const std::string&)>& shown)
{
    for (int i = 0; i < kDraws; ++i) {
        const std::string name = draw();
        if (shown) shown(name);
        if (!taken.has(name)) return name;
    }
    const std::vector<std::string> free = taken.freeNames(letters);
    if (free.empty()) return {};
    const std::string name = free[static_cast<std::size_t>(random(static_cast<int>(free.size())))];
    if (shown) shown(name);
    return name;
}

} // namespace

char resultLetter(TWorkMode mode, char runLetter, Random& random)
{
    switch (mode) {
    case TWorkMode::Hint: return 'X';
    case TWorkMode::Training: return 'Y';
    case TWorkMode::ControlWork: return static_cast<char>('a' + random(23));
    case TWorkMode::Credit: return 'Z';
    case TWorkMode::Monitoring: return runLetter;
    }
    return 'Y';
}

std::string drawResultName(char letter, Random& random)
{
    return std::string(1, letter) + std::to_string(100 + random(899));
}

std::string chooseFreeResultName(const std::filesystem::path& folder, TWorkMode mode, char runLetter,
                                 Random& random)
{
    const TakenNames taken(folder);
    return drawFree(taken, lettersOf(mode, runLetter), random,
                    [&] { return drawResultName(resultLetter(mode, runLetter, random), random); }, {});
}

std::string freeNameKeepingLetter(const std::filesystem::path& folder, const std::string& name, Random& random,
                                  const std::function<void(const std::string&)>& shown)
{
    if (name.empty()) return {};
    const TakenNames taken(folder);
    if (!taken.has(name)) return name;
    const std::string letter(1, name[0]);
    if (taken.freeNames(letter).empty()) return {};
    return drawFree(taken, letter, random, [&] { return drawResultName(name[0], random); }, shown);
}
