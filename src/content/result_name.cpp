#include "content/result_name.h"
#include "core/cp1251.h"
#include "core/files.h"

#include <set>

namespace {

// Far more draws than names per letter (899): running out means the folder is full.
constexpr int kMaxDraws = 50000;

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
    // Every one of the 899 names of the letter is taken.
    bool full(char letter) const
    {
        for (int d = 100; d <= 998; ++d)
            if (!has(std::string(1, letter) + std::to_string(d))) return false;
        return true;
    }

private:
    std::set<Text> taken_;
};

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

std::string redrawDigitsUntilFree(const std::filesystem::path& folder, char letter, Random& random)
{
    const TakenNames taken(folder);
    if (taken.full(letter)) return {};
    for (int i = 0; i < kMaxDraws; ++i) {
        const std::string name = drawResultName(letter, random);
        if (!taken.has(name)) return name;
    }
    return {};
}

std::string chooseFreeResultName(const std::filesystem::path& folder, TWorkMode mode, char runLetter,
                                 Random& random)
{
    const TakenNames taken(folder);
    if (mode != TWorkMode::ControlWork && taken.full(resultLetter(mode, runLetter, random))) return {};
    for (int i = 0; i < kMaxDraws; ++i) {
        const std::string name = drawResultName(resultLetter(mode, runLetter, random), random);
        if (!taken.has(name)) return name;
    }
    return {};
}
