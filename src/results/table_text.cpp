#include "results/table_text.h"

#include <cstdio>

namespace {

bool needsQuotes(std::string_view f)
{
    if (f.empty()) return false;
    return f.find_first_of(",\"\r\n;") != std::string_view::npos || f.front() == ' ' || f.back() == ' ';
}

bool isNumber(std::string_view f)
{
    if (!f.empty() && (f.front() == '-' || f.front() == '+')) f.remove_prefix(1);
    if (f.empty()) return false;
    bool point = false;
    for (char c : f) {
        if (c == '.' && !point) point = true;
        else if (c < '0' || c > '9') return false;
    }
    return true;
}

// A spreadsheet runs a cell that starts like this as a formula: a pupil's
// name or an answer typed as "=..." would compute, or call out, on the
// teacher's computer.
bool readsAsFormula(std::string_view f)
{
    return !f.empty() && std::string_view("=+-@\t\r").find(f.front()) != std::string_view::npos && !isNumber(f);
}

} // namespace

std::string csvRow(const std::vector<std::string>& fields)
{
    std::string row;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) row += ',';
        // The apostrophe makes the spreadsheet take the rest as text.
        const std::string f = readsAsFormula(fields[i]) ? "'" + fields[i] : fields[i];
        if (!needsQuotes(f) && f == fields[i]) {
            row += f;
            continue;
        }
        row += '"';
        for (char c : f) {
            if (c == '"') row += '"';
            row += c;
        }
        row += '"';
    }
    return row + "\r\n";
}

std::string jsonString(std::string_view s)
{
    std::string out = "\"";
    for (char c : s) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", u);
            out += buf;
        } else {
            out += c;
        }
    }
    return out + "\"";
}
