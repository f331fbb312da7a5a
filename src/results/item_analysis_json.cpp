/*
 * Builds one JSON object from the figures of an item analysis by appending to strings.
 * itemAnalysisJson writes the runs, the test figures and then the tasks; taskJson does the same
 * for one task and calls variantJson for its variants. Members are attached through key, which
 * takes a finished JSON value, so a nested object or array is closed before it is handed over.
 */
#include "results/item_analysis_json.h"
#include "results/table_text.h"

#include <charconv>

namespace {

// Presence decides, not the value: a count of 0 is written as 0, and only an empty optional
// becomes null.
template <class T>
std::string optionalInt(const std::optional<T>& v)
{
    return v ? std::to_string(*v) : "null";
}

// The first member of an object needs first = true, or the object would open with a comma. Name
// and value go out unescaped, so text must pass through jsonString beforehand.
void key(std::string& out, const char* name, const std::string& value, bool first = false)
{
    if (!first) out += ", ";
    out += '"';
    out += name;
    out += "\": ";
    out += value;
}

template <class Flag>
std::string flagList(const std::vector<Flag>& flags)
{
    std::string out = "[";
    for (std::size_t i = 0; i < flags.size(); ++i) out += (i ? ", " : "") + jsonString(flagKey(flags[i]));
    return out + "]";
}

std::string variantJson(const VariantFigures& v)
{
    std::string out = "{";
    key(out, "letter", jsonString(std::string(1, v.letter)), true);
    key(out, "correct", v.correct ? (*v.correct ? "true" : "false") : "null");
    key(out, "chosen", optionalInt(v.chosen));
    key(out, "upper", optionalInt(v.upper));
    key(out, "lower", optionalInt(v.lower));
    key(out, "flags", flagList(v.flags));
    return out + "}";
}

std::string taskJson(const TaskFigures& t)
{
    std::string out = "{";
    key(out, "task", std::to_string(t.task), true);
    key(out, "format", optionalInt(t.format));
    key(out, "facility", figureJson(t.facility));
    key(out, "sd", figureJson(t.sd));
    key(out, "discrimination", figureJson(t.discrimination));
    key(out, "efficiency", figureJson(t.efficiency));
    key(out, "intended_weight", figureJson(t.intendedWeight));
    key(out, "effective_weight", figureJson(t.effectiveWeight));
    key(out, "flags", flagList(t.flags));
    std::string variants = "[";
    for (std::size_t i = 0; i < t.variants.size(); ++i) variants += (i ? ", " : "") + variantJson(t.variants[i]);
    key(out, "variants", variants + "]");
    return out + "}";
}

} // namespace

// std::to_chars ignores the locale, so the decimal point stays a point. It writes no terminating
// zero, hence the string is cut at the returned end. A NaN would come out as text that is not
// JSON; Figure rules it out.
std::string figureJson(const Figure& figure)
{
    if (!figure) return "null";
    char buf[64];
    const auto end = std::to_chars(buf, buf + sizeof buf, *figure).ptr;
    return std::string(buf, end);
}

std::string itemAnalysisJson(const ItemAnalysis& a)
{
    std::string out = "{";
    key(out, "runs", std::to_string(a.runs), true);
    const TestFigures& t = a.test;
    std::string test = "{";
    key(test, "mean", figureJson(t.mean), true);
    key(test, "median", figureJson(t.median));
    key(test, "sd", figureJson(t.sd));
    key(test, "skewness", figureJson(t.skewness));
    key(test, "kurtosis", figureJson(t.kurtosis));
    key(test, "alpha", figureJson(t.alpha));
    key(test, "error_ratio", figureJson(t.errorRatio));
    key(test, "standard_error", figureJson(t.standardError));
    key(out, "test", test + "}");
    std::string tasks = "[";
    for (std::size_t i = 0; i < a.tasks.size(); ++i) tasks += (i ? ", " : "") + taskJson(a.tasks[i]);
    key(out, "tasks", tasks + "]");
    return out + "}\n";
}
