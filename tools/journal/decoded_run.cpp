/*
 * Turns the lines of a received message into a DecodedRun, reading each value from its fixed
 * position and converting text from CP1251 to UTF-8. A number or date that cannot be read becomes
 * 0 or empty instead of an error. The caller must bring 14 lines plus two for each task, as the
 * positions are not checked here.
 */
#include "decoded_run.h"
#include "core/cp1251.h"
#include "core/rounding.h"

#include <algorithm>
#include <charconv>

namespace {

// Reads leading digits only: "12x" gives 12, while no digits or an overflow leaves 0.
int numberOf(const Text& s)
{
    int n = 0;
    std::from_chars(s.data(), s.data() + s.size(), n);
    return n;
}

bool twoDigits(const std::string& s, std::size_t at)
{
    return at + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[at])) &&
           std::isdigit(static_cast<unsigned char>(s[at + 1]));
}

} // namespace

int gradeOfScore(int score, int success, int scale)
{
    if (success <= 0) return 0;
    // Score 100 on scale 12 gives 1200 / 120 = 10. Any success above zero earns at least 1.
    return std::max(1, R(static_cast<double>(scale * score) / 120.0));
}

std::string isoDateOf(const std::string& d)
{
    if (d.size() != 8 || !twoDigits(d, 0) || d[2] != '.' || !twoDigits(d, 3) || d[5] != '.' || !twoDigits(d, 6))
        return {};
    const int day = std::stoi(d.substr(0, 2)), month = std::stoi(d.substr(3, 2));
    if (day < 1 || day > 31 || month < 1 || month > 12) return {};
    // "05.03.24" becomes "2024-03-05".
    return "20" + d.substr(6, 2) + "-" + d.substr(3, 2) + "-" + d.substr(0, 2);
}

bool isClockTime(const std::string& t)
{
    return t.size() == 8 && twoDigits(t, 0) && t[2] == ':' && twoDigits(t, 3) && t[5] == ':' && twoDigits(t, 6) &&
           std::stoi(t.substr(0, 2)) < 24 && std::stoi(t.substr(3, 2)) < 60 && std::stoi(t.substr(6, 2)) < 60;
}

std::string savedStampOf(const DecodedRun& r, const std::string& receivedAt)
{
    if (r.runDate.empty() || !isClockTime(r.savedTime)) return receivedAt;
    return r.runDate + "T" + r.savedTime;
}

Text withPasswordMasked(const Text& bytes)
{
    const std::size_t from = bytes.find('\n');
    if (from == Text::npos) return bytes;
    std::size_t to = bytes.find_first_of("\r\n", from + 1);
    if (to == Text::npos) to = bytes.size();
    // The last dash up to the end of the second line: "ab-c-123" becomes "ab-c-***". Without a
    // dash there, or with anything but digits after it, the bytes stay unchanged.
    const std::size_t dash = bytes.rfind('-', to);
    if (dash == Text::npos || dash <= from || dash + 1 == to) return bytes;
    if (!std::all_of(bytes.begin() + static_cast<long>(dash + 1), bytes.begin() + static_cast<long>(to),
                     [](char c) { return c >= '0' && c <= '9'; }))
        return bytes;
    Text masked = bytes;
    std::fill(masked.begin() + static_cast<long>(dash + 1), masked.begin() + static_cast<long>(to), '*');
    return masked;
}

DecodedRun decodeRun(const ReceivedMessage& m, const Text& raw, int scale)
{
    const auto& l = m.lines;
    const auto utf = [&](std::size_t i) { return cp1251::toUtf8(l[i]); };
    DecodedRun r;
    r.result = utf(0);
    r.subject = utf(1);
    r.seconds = numberOf(l[2]);
    r.savedTime = utf(3);
    r.mode = numberOf(l[4]);
    r.sorted = l[5] == "1";
    r.endOfRun = l[6] == "1";
    r.pupil = utf(7);
    r.className = l[8] == " -" ? std::string() : utf(8);
    r.runDate = isoDateOf(utf(9));
    r.test = utf(10);
    r.success = numberOf(l[11]);
    r.score = numberOf(l[12]);
    r.scale = scale;
    r.grade = gradeOfScore(r.score, r.success, scale);
    const auto n = static_cast<std::size_t>(m.taskCount);
    for (std::size_t t = 0; t < n; ++t) r.tasks.push_back({numberOf(l[14 + t]), utf(14 + n + t)});
    r.raw = raw;
    return r;
}
