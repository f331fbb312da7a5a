/*
 * Turns one test's settings into the fixed line sequence of its settings file and back, and gives
 * the captions for their values. Reading goes from readTestSettings to parseTestSettings, which
 * lays the lines over a copy of the given settings; writing goes from serializeTestSettings to an
 * atomic replacement. Lines carry no keys, so reader and writer must keep the same order, and a
 * line added or moved on one side needs the same change on the other. The weights and links lines
 * hold one byte per task, task 1 first.
 */
#include "content/test_settings.h"
#include "core/cp1251.h"
#include "core/files.h"
#include "core/line_reader.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace {

// The index is the digit, the entry the byte stored for it. decodePassword searches the table from
// byte to digit, so the ten entries must stay distinct.
constexpr unsigned char kPasswordDigit[10] = {0x11, 0x05, 0x17, 0x02, 0x1C,
                                              0x08, 0x14, 0x0F, 0x1E, 0x03};
// Added to a weight to make its byte in the file: weight 5 is stored as 32, and 27 itself means no
// weight.
constexpr int kWeightBias = 27;

bool parseInt(TextView v, int* out)
{
    while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
    while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
    // from_chars also succeeds on the leading number of "12a", so the end pointer is compared too.
    // *out may already hold 12 when the result is false.
    const auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), *out);
    return !v.empty() && ec == std::errc{} && ptr == v.data() + v.size();
}

void readNumber(LineReader& in, int lo, int hi, int* field)
{
    // The parse goes into a local, so a malformed or out-of-range line leaves the field's earlier
    // value in place.
    int v = 0;
    if (parseInt(in.line(), &v) && v >= lo && v <= hi) *field = v;
}

// Unlike readNumber this keeps no earlier value: a line other than exactly "1" turns the flag off,
// whatever its default.
void readFlag(LineReader& in, bool* field) { *field = in.line() == "1"; }

// Ranges as written, kept only when every one lies inside 1..n; otherwise the
// test has changed since, and the whole test is one range.
std::vector<TaskRange> readRanges(LineReader& in, int n)
{
    int count = 0;
    if (!parseInt(in.line(), &count) || count < 1 || count > kMaxRanges) return {{1, n}};
    std::vector<TaskRange> ranges;
    // A bad range is noted but the loop goes on, so the lines of the remaining ranges are still
    // consumed and the links line comes next. With n = 8 the ranges 1..5 and 6..10 fail on 10 > 8
    // and become 1..8.
    bool valid = true;
    for (int r = 0; r < count; ++r) {
        TaskRange range;
        const bool a = parseInt(in.line(), &range.first);
        const bool b = parseInt(in.line(), &range.last);
        if (!a || !b || range.first < 1 || range.last > n || range.first > range.last) valid = false;
        ranges.push_back(range);
    }
    if (!valid) return {{1, n}};
    return ranges;
}

} // namespace

// Codes do not follow the list order, and 6 to 8 have no entry. The first entry doubles as the
// fallback of guessingCaption.
const std::array<GuessingChoice, 7> kGuessingChoices = {{
    {"Оптимальна", 0},
    {"Відсутня", 1},
    {"Дуже низька", 9},
    {"Низька", 5},
    {"Середня", 4},
    {"Висока", 3},
    {"Дуже висока", 2},
}};

Text guessingCaption(int code)
{
    for (const auto& c : kGuessingChoices)
        if (c.code == code) return cpText(c.captionUtf8);
    return cpText(kGuessingChoices[0].captionUtf8);
}

bool guessingCodeOf(TextView caption, int* code)
{
    for (const auto& c : kGuessingChoices)
        if (cpText(c.captionUtf8) == caption) {
            *code = c.code;
            return true;
        }
    return false;
}

Text workModeCaption(TWorkMode mode)
{
    switch (mode) {
    case TWorkMode::Hint: return cpText("Підказка");
    case TWorkMode::Training: return cpText("Тренінг");
    case TWorkMode::ControlWork: return cpText("Контрольна робота");
    case TWorkMode::Credit: return cpText("Залік");
    case TWorkMode::Monitoring: return cpText("Моніторинг");
    }
    return {};
}

bool workModeFromStored(int value, TWorkMode* mode)
{
    if (value < 0 || value > 5) return false;
    *mode = value == 5 ? TWorkMode::Monitoring : static_cast<TWorkMode>(value);
    return true;
}

TTestSettings TTestSettings::defaults(int n, int defaultPassword)
{
    TTestSettings s;
    s.ranges = {{1, n < 1 ? 1 : n}};
    s.password = defaultPassword;
    return s;
}

bool TTestSettings::weightsOn() const
{
    for (int t = 1; t <= kMaxTasks; ++t)
        if (weights[t] != 0) return true;
    return false;
}

Text encodePassword(int password)
{
    // This check keeps the text at five digits, which fill digits[6] together with the terminator:
    // 42 becomes "00042" before the substitution.
    if (password < 0 || password > 99999) password = 0;
    char digits[6];
    std::snprintf(digits, sizeof digits, "%05d", password);
    Text line;
    for (int k = 0; k < 5; ++k) line.push_back(static_cast<char>(kPasswordDigit[digits[k] - '0']));
    return line;
}

bool decodePassword(TextView line, int* password)
{
    // With at most five digits the value stays within 99999 and cannot overflow. *password is
    // written only on success.
    if (line.empty() || line.size() > 5) return false;
    int value = 0;
    for (char c : line) {
        int digit = -1;
        for (int d = 0; d < 10; ++d)
            if (kPasswordDigit[d] == static_cast<unsigned char>(c)) digit = d;
        if (digit < 0) return false;
        value = value * 10 + digit;
    }
    *password = value;
    return true;
}

TTestSettings parseTestSettings(const Text& bytes, int n, int defaultPassword, TTestSettings s)
{
    // The weights and links arrays have kMaxTasks + 1 places, so a larger n would index past their
    // end.
    if (n > kMaxTasks) n = kMaxTasks;
    LineReader in(bytes);
    const Text modeLine = in.line();
    const int m = byteAt(modeLine, 1);
    TWorkMode mode{};
    if (modeLine.size() < 3 || m > 9 || !workModeFromStored(m, &mode)) return s;
    s.mode = mode;
    s.storedMode = m;
    readNumber(in, 1, 90, &s.timeLimit);
    readFlag(in, &s.personification);
    readFlag(in, &s.sorting);
    readFlag(in, &s.delay);
    readFlag(in, &s.noFreeNavigation);
    readFlag(in, &s.reviewInCompiledOrder);
    readFlag(in, &s.showGrade);
    readNumber(in, 5, 120, &s.gradingSystem);
    readFlag(in, &s.showPercent);
    readNumber(in, 0, 9, &s.guessingCode);

    const Text weights = in.line();
    // The base weights are cleared first, so a task whose byte is out of range ends with 0 and not
    // with an older weight.
    s.weights.fill(0);
    for (int t = 1; t <= n; ++t) {
        const int b = byteAt(weights, t);
        if (b > kWeightBias && b - kWeightBias <= 99) s.weights[t] = b - kWeightBias;
    }
    s.ranges = readRanges(in, n < 1 ? 1 : n);
    const Text links = in.line();
    s.links.fill(0);
    for (int t = 1; t <= n; ++t) {
        const unsigned char c = byteAt(links, t);
        if (c >= '0' && c <= '9') s.links[t] = c - '0';
    }
    int password = 0;
    s.password = (decodePassword(in.line(), &password) && password != 0) ? password : defaultPassword;
    return s;
}

void readTestSettings(const std::filesystem::path& folder, int n, int defaultPassword,
                      TTestSettings& settings)
{
    const auto path = files::findIgnoringCase(folder, "config.ini");
    if (!path) return;
    const auto bytes = files::read(*path, {fileLimits::kSettingsFile, false});
    if (!bytes) return;
    settings = parseTestSettings(*bytes, n, defaultPassword, settings);
}

Text serializeTestSettings(const TTestSettings& settings, int n)
{
    if (n > kMaxTasks) n = kMaxTasks;
    std::vector<Text> lines;
    const auto m = static_cast<char>(static_cast<int>(settings.mode));
    lines.push_back(Text{m, '\x01', m});
    lines.push_back(std::to_string(settings.timeLimit));
    auto flag = [](bool b) { return Text(b ? "1" : "0"); };
    lines.push_back(flag(settings.personification));
    lines.push_back(flag(settings.sorting));
    lines.push_back(flag(settings.delay));
    lines.push_back(flag(settings.noFreeNavigation));
    lines.push_back(flag(settings.reviewInCompiledOrder));
    lines.push_back(flag(settings.showGrade));
    const int grading = (settings.gradingSystem < 5 || settings.gradingSystem > 120) ? 12 : settings.gradingSystem;
    lines.push_back(std::to_string(grading));
    lines.push_back(flag(settings.showPercent));
    lines.push_back(std::to_string(settings.guessingCode));
    bool anyZero = false;
    // One task without a weight switches weighting off for the whole test: 3, 0, 5 is written as
    // three bytes of 27 and read back as zeros.
    for (int t = 1; t <= n; ++t)
        if (settings.weights[t] <= 0) anyZero = true;
    Text weights;
    for (int t = 1; t <= n; ++t) {
        const int w = anyZero ? 0 : std::min(settings.weights[t], 99);
        weights.push_back(static_cast<char>(w + kWeightBias));
    }
    lines.push_back(weights);
    std::vector<TaskRange> ranges = settings.ranges;
    if (ranges.empty()) ranges = {{1, n < 1 ? 1 : n}};
    lines.push_back(std::to_string(ranges.size()));
    for (const auto& r : ranges) {
        lines.push_back(std::to_string(r.first));
        lines.push_back(std::to_string(r.last));
    }
    Text links;
    for (int t = 1; t <= n; ++t) links.push_back(static_cast<char>('0' + std::clamp(settings.links[t], 0, 9)));
    lines.push_back(links);
    lines.push_back(encodePassword(settings.password));
    return joinLines(lines);
}

bool writeTestSettings(const std::filesystem::path& folder, const TTestSettings& settings, int n)
{
    // An existing file keeps its own spelling, such as "CONFIG.INI"; otherwise a case-sensitive
    // disk would end up with two settings files.
    const auto existing = files::findIgnoringCase(folder, "config.ini");
    return files::writeAtomic(existing ? *existing : folder / "Config.ini", serializeTestSettings(settings, n));
}
