#include "results/item_analysis.h"
#include "core/cp1251.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cmath>
#include <numeric>

namespace {

// Products of sums over ten thousand runs pass the 64-bit range; every
// covariance is kept as an exact integer numerator in 128 bits.
__extension__ typedef __int128 Wide;
using Real = long double;

Real real(Wide v) { return static_cast<Real>(v); }

Figure figure(Real v)
{
    if (!std::isfinite(v)) return std::nullopt;
    const double d = static_cast<double>(v);
    return d == 0 ? 0.0 : d; // never "-0"
}

int percentOf(const AnalysisRow& row, std::size_t task)
{
    return task < row.percents.size() ? std::clamp(row.percents[task], 0, 100) : 0;
}

// The percentages task by task, each task's column of all rows in one run
// of memory, and each row's total.
struct Scores {
    std::size_t rows = 0, tasks = 0;
    std::vector<std::uint8_t> cells; // cells[task * rows + row]
    std::vector<long long> total;    // per row, Σ over the tasks
    long long sum = 0, squares = 0;
    Wide tt = 0;                     // n Σt² − (Σt)²

    const std::uint8_t* column(std::size_t task) const { return cells.data() + task * rows; }
};

Scores scoresOf(const AnalysisInput& in)
{
    Scores s;
    s.rows = in.rows.size();
    s.tasks = in.tasks.size();
    s.cells.resize(s.rows * s.tasks);
    s.total.assign(s.rows, 0);
    for (std::size_t r = 0; r < s.rows; ++r)
        for (std::size_t t = 0; t < s.tasks; ++t) {
            const int p = percentOf(in.rows[r], t);
            s.cells[t * s.rows + r] = static_cast<std::uint8_t>(p);
            s.total[r] += p;
        }
    for (long long t : s.total) {
        s.sum += t;
        s.squares += t * t;
    }
    s.tt = static_cast<Wide>(s.rows) * s.squares - static_cast<Wide>(s.sum) * s.sum;
    return s;
}

// The integer sums of one task over the rows, in percent points: Σp, Σp²
// and Σp·T with T the row's total.
struct TaskSums {
    long long p = 0, pp = 0, pt = 0;
};

// Exact numerators of the sample (co)variances: each is n(n − 1) times the
// (co)variance of the percentages. x is a task, t the total, r = t − x.
struct TaskSpread {
    Wide xx = 0, xt = 0, xr = 0, rr = 0;
};

TaskSums sumsOf(const Scores& s, std::size_t task)
{
    TaskSums sums;
    const std::uint8_t* x = s.column(task);
    for (std::size_t r = 0; r < s.rows; ++r) {
        const long long p = x[r];
        sums.p += p;
        sums.pp += p * p;
        sums.pt += p * s.total[r];
    }
    return sums;
}

TaskSpread spreadOf(const TaskSums& sums, const Scores& s)
{
    const Wide n = static_cast<Wide>(s.rows);
    TaskSpread v;
    v.xx = n * sums.pp - static_cast<Wide>(sums.p) * sums.p;
    v.xt = n * sums.pt - static_cast<Wide>(sums.p) * s.sum;
    v.xr = v.xt - v.xx;
    v.rr = s.tt - 2 * v.xt + v.xx;
    return v;
}

// The covariance of the task with the rest of the test when both are
// sorted ascending and paired by rank: the most the pair can reach. Both
// are small integers, so they are counted into order rather than sorted.
Wide rankedCovariance(const Scores& s, std::size_t task, long long taskSum, std::vector<std::size_t>& restCount)
{
    const std::uint8_t* x = s.column(task);
    std::array<std::size_t, 101> xCount{};
    restCount.assign(static_cast<std::size_t>(100 * s.tasks + 1), 0);
    for (std::size_t r = 0; r < s.rows; ++r) {
        ++xCount[x[r]];
        ++restCount[static_cast<std::size_t>(s.total[r] - x[r])];
    }
    Wide paired = 0;
    std::size_t xv = 0, rv = 0;
    std::size_t xLeft = xCount[0], rLeft = restCount[0];
    for (std::size_t done = 0; done < s.rows;) {
        while (xLeft == 0) xLeft = xCount[++xv];
        while (rLeft == 0) rLeft = restCount[++rv];
        const std::size_t m = std::min(xLeft, rLeft);
        paired += static_cast<Wide>(m) * static_cast<Wide>(xv) * static_cast<Wide>(rv);
        xLeft -= m;
        rLeft -= m;
        done += m;
    }
    return static_cast<Wide>(s.rows) * paired - static_cast<Wide>(taskSum) * (s.sum - taskSum);
}

// a · b < c · d, exactly while the products fit and closely past that.
bool productLess(Wide a, Wide b, Wide c, Wide d)
{
    Wide left = 0, right = 0;
    if (!__builtin_mul_overflow(a, b, &left) && !__builtin_mul_overflow(c, d, &right)) return left < right;
    return real(a) * real(b) < real(c) * real(d);
}

// A sum kept exact while it fits 128 bits, and closely past that.
class WideSum {
public:
    void add(Wide a, Wide b)
    {
        approx_ += real(a) * real(b);
        Wide term = 0;
        if (exact_ && (__builtin_mul_overflow(a, b, &term) || __builtin_add_overflow(sum_, term, &sum_))) exact_ = false;
    }
    Real value() const { return exact_ ? real(sum_) : approx_; }
    bool isZero() const { return exact_ ? sum_ == 0 : approx_ == 0; }

private:
    Wide sum_ = 0;
    Real approx_ = 0;
    bool exact_ = true;
};

// Σ (n·t − Σt)^k for k = 2, 3, 4: n^k times the sums of the central moments.
struct CentralSums {
    Real d2 = 0, d3 = 0, d4 = 0;
    bool zero = true; // every total the same
};

CentralSums centralSums(const Scores& scores)
{
    const Wide n = static_cast<Wide>(scores.total.size());
    WideSum s2, s3, s4;
    for (long long t : scores.total) {
        const Wide d = n * t - scores.sum;
        const Wide dd = d * d;
        s2.add(d, d);
        s3.add(dd, d);
        s4.add(dd, dd);
    }
    return {s2.value(), s3.value(), s4.value(), s2.isZero()};
}

TestFigures testFigures(const AnalysisInput& in, const Scores& scores, Wide varianceSum)
{
    TestFigures f;
    const std::size_t rows = scores.total.size();
    const Real n = static_cast<Real>(rows);
    const Real p = static_cast<Real>(in.tasks.size());
    if (rows == 0 || in.tasks.empty()) return f;
    f.mean = figure(static_cast<Real>(scores.sum) / (n * p));
    std::vector<long long> sorted = scores.total;
    std::sort(sorted.begin(), sorted.end());
    const Real middle = rows % 2 ? static_cast<Real>(sorted[rows / 2])
                                 : (static_cast<Real>(sorted[rows / 2 - 1]) + static_cast<Real>(sorted[rows / 2])) / 2;
    f.median = figure(middle / p);
    if (rows < 2) return f;
    f.sd = figure(std::sqrt(real(scores.tt) / (n * (n - 1))) / p);

    const CentralSums c = centralSums(scores);
    if (rows >= 3 && !c.zero) f.skewness = figure(n * std::sqrt(n - 1) / (n - 2) * c.d3 / (c.d2 * std::sqrt(c.d2)));
    if (rows >= 4 && !c.zero)
        f.kurtosis = figure((n - 1) / ((n - 2) * (n - 3)) * ((n + 1) * n * c.d4 / (c.d2 * c.d2) - 3 * (n - 1)));

    if (in.tasks.size() < 2 || scores.tt == 0) return f;
    f.alpha = figure(100 * p / (p - 1) * real(scores.tt - varianceSum) / real(scores.tt));
    // 1 − alpha / 100 as one fraction of integers, so a test of one
    // repeated task gives exactly 0.
    const Wide tasks = static_cast<Wide>(in.tasks.size());
    const Real unexplained = real(tasks * varianceSum - scores.tt) / (real(tasks - 1) * real(scores.tt));
    f.errorRatio = figure(100 * std::sqrt(std::max<Real>(0, unexplained)));
    if (f.errorRatio && f.sd) f.standardError = figure(*f.errorRatio / 100 * *f.sd);
    return f;
}

std::vector<TaskFlag> taskFlags(const TaskSums& s, const TaskSpread& v, const TaskFigures& f, std::size_t rows)
{
    std::vector<TaskFlag> flags;
    const long long n = static_cast<long long>(rows);
    if (f.facility && s.p > kEasyFacility * n) flags.push_back(TaskFlag::Easy);
    if (f.facility && s.p < kHardFacility * n) flags.push_back(TaskFlag::Hard);
    if (f.discrimination) {
        // 100 r < 20 with r = xr / √(xx rr): 25 xr² < xx rr for xr ≥ 0.
        const Wide k = 100 / kWeakDiscrimination;
        if (v.xr >= 0 && productLess(k * k * v.xr, v.xr, v.xx, v.rr)) flags.push_back(TaskFlag::Weak);
        if (v.xr < 0) flags.push_back(TaskFlag::Key);
    }
    return flags;
}

// Rows from the strongest to the weakest; equal scores by result name.
std::vector<std::size_t> rowsByTotal(const AnalysisInput& in, const Scores& scores)
{
    std::vector<std::size_t> order(in.rows.size());
    std::iota(order.begin(), order.end(), 0);
    // Rows of one name (the board's runs of two PCs) keep their order.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (scores.total[a] != scores.total[b]) return scores.total[a] > scores.total[b];
        return in.rows[a].resultName < in.rows[b].resultName;
    });
    return order;
}

std::vector<VariantFigures> variantsOf(const AnalysisTask& task)
{
    std::vector<VariantFigures> variants;
    for (char letter : task.letters) {
        VariantFigures v;
        v.letter = letter;
        if (task.correct) v.correct = task.correct->find(letter) != std::string::npos;
        variants.push_back(v);
    }
    return variants;
}

// The letters of A..Z an answer record holds, one bit each.
std::uint32_t lettersOf(const Text& answer)
{
    std::uint32_t bits = 0;
    for (char c : answer)
        if (c >= 'A' && c <= 'Z') bits |= 1u << (c - 'A');
    return bits;
}

bool holds(const AnalysisRow& row, std::size_t task, char letter)
{
    return task < row.answers.size() && row.answers[task].find(letter) != Text::npos;
}

// Which letters of A..Z each row's answer to each choice task holds, one
// bit each, task by task (letters[task * rows + row]): read from the rows
// once, in their order, so that counting walks a small table.
std::vector<std::uint32_t> letterTable(const AnalysisInput& in)
{
    const std::size_t rows = in.rows.size();
    std::vector<std::uint32_t> letters(in.tasks.size() * rows, 0);
    for (std::size_t r = 0; r < rows; ++r) {
        const AnalysisRow& row = in.rows[r];
        for (std::size_t t = 0; t < in.tasks.size() && t < row.answers.size(); ++t)
            if (!in.tasks[t].letters.empty()) letters[t * rows + r] = lettersOf(row.answers[t]);
    }
    return letters;
}

void countVariants(const AnalysisInput& in, const std::vector<std::size_t>& order,
                   const std::vector<std::uint32_t>& letters, std::size_t task, std::vector<VariantFigures>& variants)
{
    if (variants.empty()) return;
    const int n = static_cast<int>(order.size());
    const int g = extremeGroupSize(n);
    const std::uint32_t* bits = letters.data() + task * order.size();
    for (VariantFigures& v : variants) {
        int chosen = 0, upper = 0, lower = 0;
        const bool inBits = v.letter >= 'A' && v.letter <= 'Z';
        for (int rank = 0; rank < n; ++rank) {
            const std::size_t r = static_cast<std::size_t>(rank);
            const bool held =
                inBits ? ((bits[order[r]] >> (v.letter - 'A')) & 1u) != 0 : holds(in.rows[order[r]], task, v.letter);
            if (!held) continue;
            ++chosen;
            if (rank < g) ++upper;
            if (rank >= n - g) ++lower;
        }
        v.chosen = chosen;
        v.upper = upper;
        v.lower = lower;
        if (v.correct == false && chosen == 0) v.flags.push_back(VariantFlag::Unused);
        if (v.correct == false && upper > lower) v.flags.push_back(VariantFlag::AttractsStrong);
    }
}

} // namespace

int extremeGroupSize(int rows) { return std::max(1, (27 * rows + 50) / 100); }

ItemAnalysis analyseItems(const AnalysisInput& in)
{
    ItemAnalysis out;
    const std::size_t rows = in.rows.size();
    const std::size_t tasks = in.tasks.size();
    out.runs = static_cast<int>(rows);
    for (std::size_t t = 0; t < tasks; ++t) {
        TaskFigures f;
        f.task = static_cast<int>(t + 1);
        f.format = in.tasks[t].format;
        f.variants = variantsOf(in.tasks[t]);
        out.tasks.push_back(std::move(f));
    }
    if (rows == 0) return out;

    const Scores scores = scoresOf(in);
    const Real n = static_cast<Real>(rows);
    std::vector<TaskSums> sums;
    std::vector<TaskSpread> spreads;
    Wide varianceSum = 0;
    for (std::size_t t = 0; t < tasks; ++t) {
        sums.push_back(sumsOf(scores, t));
        spreads.push_back(spreadOf(sums.back(), scores));
        varianceSum += spreads.back().xx;
    }
    out.test = testFigures(in, scores, varianceSum);

    long long weightSum = 0;
    for (const AnalysisTask& task : in.tasks) weightSum += std::max(task.weight, 0);
    const bool anyNegative =
        std::any_of(spreads.begin(), spreads.end(), [](const TaskSpread& v) { return v.xt < 0; });
    Real rootSum = 0;
    for (const TaskSpread& v : spreads) rootSum += std::sqrt(std::max<Real>(0, real(v.xt)));

    const std::vector<std::size_t> order = rowsByTotal(in, scores);
    const std::vector<std::uint32_t> letters = letterTable(in);
    std::vector<std::size_t> restCount;
    for (std::size_t t = 0; t < tasks; ++t) {
        TaskFigures& f = out.tasks[t];
        const TaskSums& s = sums[t];
        const TaskSpread& v = spreads[t];
        f.facility = figure(static_cast<Real>(s.p) / n);
        if (rows >= 2) {
            f.sd = figure(std::sqrt(real(v.xx) / (n * (n - 1))));
            if (v.xx > 0 && v.rr > 0) f.discrimination = figure(100 * real(v.xr) / (std::sqrt(real(v.xx)) * std::sqrt(real(v.rr))));
            const Wide ranked = rankedCovariance(scores, t, s.p, restCount);
            if (ranked != 0) f.efficiency = figure(100 * real(v.xr) / real(ranked));
            if (in.weightsKnown) {
                const int w = std::max(in.tasks[t].weight, 0);
                f.intendedWeight = figure(weightSum > 0 ? 100 * static_cast<Real>(w) / static_cast<Real>(weightSum)
                                                        : 100 / static_cast<Real>(tasks));
            }
            if (!anyNegative && rootSum > 0) f.effectiveWeight = figure(100 * std::sqrt(real(v.xt)) / rootSum);
        }
        f.flags = taskFlags(s, v, f, rows);
        countVariants(in, order, letters, t, f.variants);
    }
    return out;
}

const char* flagKey(TaskFlag flag)
{
    switch (flag) {
    case TaskFlag::Easy: return "easy";
    case TaskFlag::Hard: return "hard";
    case TaskFlag::Weak: return "weak";
    case TaskFlag::Key: return "key";
    }
    return "";
}

const char* flagKey(VariantFlag flag) { return flag == VariantFlag::Unused ? "unused" : "attracts-strong"; }

Text flagName(TaskFlag flag)
{
    switch (flag) {
    case TaskFlag::Easy: return cpText("легке");
    case TaskFlag::Hard: return cpText("важке");
    case TaskFlag::Weak: return cpText("слабко розрізняє");
    case TaskFlag::Key: return cpText("перевірте ключ");
    }
    return {};
}

Text flagName(VariantFlag flag)
{
    return cpText(flag == VariantFlag::Unused ? "ніхто не обрав" : "приваблює сильних");
}
