#include "content/result_name.h"
#include "core/files.h"

namespace {

// Far more draws than names per letter (899): running out means the folder is full.
constexpr int kMaxDraws = 50000;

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
    for (int i = 0; i < kMaxDraws; ++i) {
        const std::string name = drawResultName(letter, random);
        if (files::nameIsFree(folder, name)) return name;
    }
    return {};
}

std::string chooseFreeResultName(const std::filesystem::path& folder, TWorkMode mode, char runLetter,
                                 Random& random)
{
    for (int i = 0; i < kMaxDraws; ++i) {
        const std::string name = drawResultName(resultLetter(mode, runLetter, random), random);
        if (files::nameIsFree(folder, name)) return name;
    }
    return {};
}
