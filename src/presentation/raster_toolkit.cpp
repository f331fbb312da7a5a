#include "presentation/raster_toolkit.h"

#include <algorithm>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace raster {

Rows rowsOf(QImage& image)
{
    if (image.format() != QImage::Format_RGB32) image = image.convertToFormat(QImage::Format_RGB32);
    return {reinterpret_cast<std::uint32_t*>(image.bits()), image.width(), image.height(),
            image.bytesPerLine() / 4};
}

ConstRows rowsOf(const QImage& image)
{
    return {reinterpret_cast<const std::uint32_t*>(image.constBits()), image.width(), image.height(),
            image.bytesPerLine() / 4};
}

namespace {

// n / 9 for every n up to 9 * 255 as a multiply and a shift: 7282 / 65536 is
// above 1/9 by less than the gap to the next multiple of 9.
constexpr std::uint32_t kNinth = 7282;

inline std::uint32_t meanOfNine(std::uint32_t sum) { return (sum * kNinth) >> 16; }

void reduceRowScalar(const std::uint32_t* r0, const std::uint32_t* r1, const std::uint32_t* r2,
                     std::uint32_t* out, int from, int to)
{
    for (int j = from; j < to; ++j) {
        std::uint32_t result = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            std::uint32_t sum = 0;
            for (int k = 0; k < 3; ++k) {
                const int i = 3 * j + k;
                sum += (r0[i] >> shift) & 0xFF;
                sum += (r1[i] >> shift) & 0xFF;
                sum += (r2[i] >> shift) & 0xFF;
            }
            result |= meanOfNine(sum) << shift;
        }
        out[j] = result;
    }
}

#if defined(__SSE2__)
// Twelve source pixels of three rows give four output pixels: the rows are
// widened to 16-bit channels and added, then neighbouring pixels summed by
// 64-bit shifts, divided by the multiply-high and packed back.
inline __m128i columnSums(const std::uint32_t* r0, const std::uint32_t* r1, const std::uint32_t* r2, int i,
                          bool high)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r0 + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r1 + i));
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r2 + i));
    if (high)
        return _mm_add_epi16(_mm_add_epi16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero)),
                             _mm_unpackhi_epi8(c, zero));
    return _mm_add_epi16(_mm_add_epi16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero)),
                         _mm_unpacklo_epi8(c, zero));
}

int reduceRowSse2(const std::uint32_t* r0, const std::uint32_t* r1, const std::uint32_t* r2, std::uint32_t* out,
                  int outWidth)
{
    const __m128i ninth = _mm_set1_epi16(static_cast<short>(kNinth));
    int j = 0;
    for (; j + 4 <= outWidth; j += 4) {
        const int i = 3 * j;
        // One core keeps only so many reads from memory on the way: the rows
        // are asked for 2 KB ahead, which doubles the speed on large pictures.
        for (const std::uint32_t* r : {r0, r1, r2}) _mm_prefetch(reinterpret_cast<const char*>(r + i + 512), _MM_HINT_T0);
        const __m128i v0 = columnSums(r0, r1, r2, i, false);     // p0 p1
        const __m128i v1 = columnSums(r0, r1, r2, i, true);      // p2 p3
        const __m128i v2 = columnSums(r0, r1, r2, i + 4, false); // p4 p5
        const __m128i v3 = columnSums(r0, r1, r2, i + 4, true);  // p6 p7
        const __m128i v4 = columnSums(r0, r1, r2, i + 8, false); // p8 p9
        const __m128i v5 = columnSums(r0, r1, r2, i + 8, true);  // p10 p11
        const __m128i s0 = _mm_add_epi16(_mm_add_epi16(v0, _mm_srli_si128(v0, 8)), v1);
        const __m128i s1 = _mm_add_epi16(_mm_add_epi16(_mm_srli_si128(v1, 8), v2), _mm_srli_si128(v2, 8));
        const __m128i s2 = _mm_add_epi16(_mm_add_epi16(v3, _mm_srli_si128(v3, 8)), v4);
        const __m128i s3 = _mm_add_epi16(_mm_add_epi16(_mm_srli_si128(v4, 8), v5), _mm_srli_si128(v5, 8));
        const __m128i lo = _mm_mulhi_epu16(_mm_unpacklo_epi64(s0, s1), ninth);
        const __m128i hi = _mm_mulhi_epu16(_mm_unpacklo_epi64(s2, s3), ninth);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j), _mm_packus_epi16(lo, hi));
    }
    return j;
}
#endif

void reduceRows(ConstRows source, Rows out, int outWidth, int fromRow, int toRow)
{
    for (int y = fromRow; y < toRow; ++y) {
        const std::uint32_t* r0 = source.row(3 * y);
        const std::uint32_t* r1 = source.row(3 * y + 1);
        const std::uint32_t* r2 = source.row(3 * y + 2);
        std::uint32_t* o = out.row(y);
        int done = 0;
#if defined(__SSE2__)
        done = reduceRowSse2(r0, r1, r2, o, outWidth);
#endif
        reduceRowScalar(r0, r1, r2, o, done, outWidth);
    }
}

// A screen-sized reduction is bound by memory, which one core cannot keep
// busy: bands of rows go to a few short-lived threads. Small pictures (the
// title, the diagram) are reduced on the calling thread.
constexpr int kRowsPerBand = 128;
constexpr int kMostBands = 8;

} // namespace

void reduce3x3(ConstRows source, Rows out, int bands)
{
    const int outWidth = std::min(out.width, source.width / 3);
    const int outHeight = std::min(out.height, source.height / 3);
    bands = std::clamp(std::min(bands, outHeight / kRowsPerBand), 1, kMostBands);
    if (bands == 1) {
        reduceRows(source, out, outWidth, 0, outHeight);
        return;
    }
    std::vector<std::thread> workers;
    const auto band = [&](int b) { return outHeight * b / bands; };
    for (int b = 1; b < bands; ++b) workers.emplace_back(reduceRows, source, out, outWidth, band(b), band(b + 1));
    reduceRows(source, out, outWidth, 0, band(1));
    for (auto& w : workers) w.join();
}

void reduce3x3(ConstRows source, Rows out)
{
    reduce3x3(source, out, static_cast<int>(std::thread::hardware_concurrency()));
}

QImage reduce3x3(const QImage& source)
{
    const QImage src = source.format() == QImage::Format_RGB32 ? source : source.convertToFormat(QImage::Format_RGB32);
    QImage out(src.width() / 3, src.height() / 3, QImage::Format_RGB32);
    if (out.isNull()) return out;
    reduce3x3(rowsOf(src), rowsOf(out));
    return out;
}

namespace {

constexpr std::uint32_t kColour = 0x00FFFFFFu;

// A scan-line fill: runs of open pixels are filled whole and the rows above
// and below them looked at in turn. What has been filled is kept as runs per
// row rather than marked in the pixels, so that a pixel that already had the
// fill colour is not taken for a filled one, every pixel is written once,
// and a row is read and written in one pass while it is in the cache.
class Filler {
public:
    Filler(Rows p, std::uint32_t border, std::uint32_t fill)
        : p_(p), border_(border & kColour), fill_(fill | 0xFF000000u), first_(static_cast<std::size_t>(p.height), -1)
    {
    }

    void run(int x, int y)
    {
        if (onBorder(p_.row(y)[x])) return;
        const Run r = fillRun(y, x);
        push(r.left, r.right, y, -1);
        push(r.left, r.right, y, +1);
        while (!stack_.empty()) {
            const Span s = stack_.back();
            stack_.pop_back();
            scan(s);
        }
    }

private:
    struct Span {
        int left, right, y, dy; // pixels left..right of row y were filled; look at row y + dy
    };
    // A filled run of a row, in the row's list, which is kept in order.
    struct Run {
        int left, right, next;
    };

    bool onBorder(std::uint32_t px) const { return (px & kColour) == border_; }

    // Fills from x on up to the first border pixel or limit; returns where it stopped.
    int fillRight(std::uint32_t* row, int x, int limit) const
    {
#if defined(__SSE2__)
        const __m128i colour = _mm_set1_epi32(static_cast<int>(kColour));
        const __m128i border = _mm_set1_epi32(static_cast<int>(border_));
        const __m128i fill = _mm_set1_epi32(static_cast<int>(fill_));
        const auto stops = [&](int at) {
            const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + at));
            return _mm_cmpeq_epi32(_mm_and_si128(px, colour), border);
        };
        // Sixteen pixels at a time while no border pixel is among them.
        for (; x + 16 <= limit; x += 16) {
            const __m128i any = _mm_or_si128(_mm_or_si128(stops(x), stops(x + 4)), _mm_or_si128(stops(x + 8), stops(x + 12)));
            if (_mm_movemask_epi8(any) != 0) break;
            // Written out: at -O2 a loop of four stores is kept a loop.
            auto* at = reinterpret_cast<__m128i*>(row + x);
            _mm_storeu_si128(at, fill);
            _mm_storeu_si128(at + 1, fill);
            _mm_storeu_si128(at + 2, fill);
            _mm_storeu_si128(at + 3, fill);
        }
        for (; x + 4 <= limit; x += 4) {
            const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
            const int stop = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(px, colour), border)));
            if (stop != 0) {
                const int end = x + __builtin_ctz(static_cast<unsigned>(stop));
                std::fill(row + x, row + end, fill_);
                return end;
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), fill);
        }
#endif
        for (; x < limit && !onBorder(row[x]); ++x) row[x] = fill_;
        return x;
    }

    // The open run through x on row y (x is open), filled and listed.
    Run fillRun(int y, int x)
    {
        // The filled runs of this row beside x bound the run as the border does.
        int leftLimit = 0, rightLimit = p_.width;
        int before = -1, at = first_[static_cast<std::size_t>(y)];
        while (at >= 0 && runs_[static_cast<std::size_t>(at)].right < x) {
            leftLimit = runs_[static_cast<std::size_t>(at)].right + 1;
            before = at;
            at = runs_[static_cast<std::size_t>(at)].next;
        }
        if (at >= 0) rightLimit = runs_[static_cast<std::size_t>(at)].left;
        std::uint32_t* row = p_.row(y);
        int left = x;
        while (left > leftLimit && !onBorder(row[left - 1])) --left;
        std::fill(row + left, row + x, fill_);
        const int right = fillRight(row, x, rightLimit) - 1;
        runs_.push_back({left, right, at});
        const int added = static_cast<int>(runs_.size()) - 1;
        if (before >= 0) runs_[static_cast<std::size_t>(before)].next = added;
        else first_[static_cast<std::size_t>(y)] = added;
        return runs_.back();
    }

    void push(int left, int right, int y, int dy)
    {
        const int ny = y + dy;
        if (ny >= 0 && ny < p_.height) stack_.push_back({left, right, ny, dy});
    }

    // Row s.y under (or over) a filled run: fill every open run that touches
    // it, and look further on; where a run sticks out beyond the parent run,
    // look back too.
    void scan(const Span& s)
    {
        const std::uint32_t* row = p_.row(s.y);
        int x = s.left;
        int at = first_[static_cast<std::size_t>(s.y)];
        while (x <= s.right) {
            // Runs filled before are passed over whole.
            while (at >= 0 && runs_[static_cast<std::size_t>(at)].right < x) at = runs_[static_cast<std::size_t>(at)].next;
            if (at >= 0 && runs_[static_cast<std::size_t>(at)].left <= x) {
                x = runs_[static_cast<std::size_t>(at)].right + 1;
                continue;
            }
            if (onBorder(row[x])) {
                ++x;
                continue;
            }
            const Run r = fillRun(s.y, x);
            push(r.left, r.right, s.y, s.dy);
            if (r.left < s.left - 1) push(r.left, s.left - 2, s.y, -s.dy);
            if (r.right > s.right + 1) push(s.right + 2, r.right, s.y, -s.dy);
            x = r.right + 2;
        }
    }

    Rows p_;
    std::uint32_t border_, fill_;
    std::vector<Span> stack_;
    std::vector<Run> runs_;
    std::vector<int> first_; // per row: its first filled run, -1 for none
};

} // namespace

void floodFill(Rows picture, int x, int y, QRgb border, QRgb fill)
{
    if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) return;
    Filler(picture, border, fill).run(x, y);
}

void floodFill(QImage& picture, int x, int y, QRgb border, QRgb fill)
{
    floodFill(rowsOf(picture), x, y, border, fill);
}

void drawTransparent(QImage& target, const QRect& to, const QImage& source, const QRect& from, std::optional<QRgb> key)
{
    const QRect src = from.intersected(source.rect());
    if (src.isEmpty() || to.isEmpty() || target.isNull()) return;
    const QImage s = source.format() == QImage::Format_RGB32 || source.format() == QImage::Format_ARGB32
                         ? source
                         : source.convertToFormat(QImage::Format_RGB32);
    const std::uint32_t transparent =
        (key ? *key : s.pixel(src.left(), src.bottom())) & kColour;
    const Rows t = rowsOf(target);
    const ConstRows in = rowsOf(s);
    const QRect clip = to.intersected(QRect(0, 0, t.width, t.height));
    // Fixed-point steps through the source: 16 fraction bits.
    const std::int64_t stepX = (static_cast<std::int64_t>(src.width()) << 16) / to.width();
    const std::int64_t stepY = (static_cast<std::int64_t>(src.height()) << 16) / to.height();
    std::vector<int> column(static_cast<std::size_t>(std::max(clip.width(), 0)));
    for (int x = clip.left(); x <= clip.right(); ++x)
        column[static_cast<std::size_t>(x - clip.left())] =
            src.left() + static_cast<int>(((x - to.left()) * stepX) >> 16);
    for (int y = clip.top(); y <= clip.bottom(); ++y) {
        const std::uint32_t* from = in.row(src.top() + static_cast<int>(((y - to.top()) * stepY) >> 16));
        std::uint32_t* row = t.row(y);
        for (int x = clip.left(); x <= clip.right(); ++x) {
            const std::uint32_t px = from[column[static_cast<std::size_t>(x - clip.left())]];
            if ((px & kColour) != transparent) row[x] = px | 0xFF000000u;
        }
    }
}

namespace {

// The fades in hundredths, in 16-bit arithmetic: every sum stays below
// 25 600.
inline std::uint8_t fadeByteInHundredths(std::uint8_t a, std::uint8_t b, std::uint16_t wa, std::uint16_t wb)
{
    const auto v = static_cast<std::uint16_t>(wa * a + wb * b);
    const auto q = static_cast<std::uint16_t>(v / 100);
    const auto twiceRest = static_cast<std::uint16_t>(2 * (v - q * 100));
    return static_cast<std::uint8_t>(q + ((twiceRest > 100) | ((twiceRest == 100) & (q & 1))));
}

#if defined(__SSE2__)
// Sixteen bytes at once: v / 100 is the high half of v * 41944 shifted by 6
// more, exact for every v up to 25 500 (41944 / 2^22 lies above 1/100 by
// less than the gap to the next hundred allows).
inline __m128i fadeEight(__m128i a, __m128i b, __m128i wa, __m128i wb)
{
    const __m128i hundred = _mm_set1_epi16(100), one = _mm_set1_epi16(1);
    const __m128i v = _mm_add_epi16(_mm_mullo_epi16(a, wa), _mm_mullo_epi16(b, wb));
    const __m128i q = _mm_srli_epi16(_mm_mulhi_epu16(v, _mm_set1_epi16(static_cast<short>(41944))), 6);
    const __m128i twiceRest = _mm_slli_epi16(_mm_sub_epi16(v, _mm_mullo_epi16(q, hundred)), 1);
    const __m128i up = _mm_cmpgt_epi16(twiceRest, hundred);
    const __m128i tie = _mm_and_si128(_mm_cmpeq_epi16(twiceRest, hundred), _mm_and_si128(q, one));
    return _mm_add_epi16(q, _mm_or_si128(_mm_and_si128(up, one), tie));
}
#endif

void fadeBytesInHundredths(const std::uint8_t* pa, const std::uint8_t* pb, std::uint8_t* po, std::size_t bytes,
                           std::uint16_t wa, std::uint16_t wb)
{
    std::size_t k = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i va = _mm_set1_epi16(static_cast<short>(wa)), vb = _mm_set1_epi16(static_cast<short>(wb));
    for (; k + 16 <= bytes; k += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pa + k));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pb + k));
        const __m128i lo = fadeEight(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), va, vb);
        const __m128i hi = fadeEight(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero), va, vb);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(po + k), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; k < bytes; ++k) po[k] = fadeByteInHundredths(pa[k], pb[k], wa, wb);
}

void fadeBytes(const std::uint8_t* pa, const std::uint8_t* pb, std::uint8_t* po, std::size_t bytes, std::uint32_t wa,
               std::uint32_t wb, std::uint32_t total)
{
    for (std::size_t k = 0; k < bytes; ++k) {
        const std::uint32_t v = wa * pa[k] + wb * pb[k];
        std::uint32_t q = v / total;
        const std::uint32_t twiceRest = 2 * (v - q * total);
        q += static_cast<std::uint32_t>(twiceRest > total) | (static_cast<std::uint32_t>(twiceRest == total) & (q & 1));
        po[k] = static_cast<std::uint8_t>(q);
    }
}

} // namespace

void crossFade(const QImage& a, const QImage& b, int i, QImage& out, int n)
{
    if (n <= 0 || a.size() != b.size()) return;
    i = std::clamp(i, 0, n);
    const QImage fa = a.format() == QImage::Format_RGB32 ? a : a.convertToFormat(QImage::Format_RGB32);
    const QImage fb = b.format() == QImage::Format_RGB32 ? b : b.convertToFormat(QImage::Format_RGB32);
    if (out.size() != a.size() || out.format() != QImage::Format_RGB32) out = QImage(a.size(), QImage::Format_RGB32);
    const auto wa = static_cast<std::uint32_t>(n - i), wb = static_cast<std::uint32_t>(i);
    const std::size_t bytes = static_cast<std::size_t>(a.width()) * 4;
    for (int y = 0; y < a.height(); ++y) {
        const std::uint8_t* pa = fa.constScanLine(y);
        const std::uint8_t* pb = fb.constScanLine(y);
        std::uint8_t* po = out.scanLine(y);
        // The fades of the program run in hundredths.
        if (n == 100)
            fadeBytesInHundredths(pa, pb, po, bytes, static_cast<std::uint16_t>(wa), static_cast<std::uint16_t>(wb));
        else
            fadeBytes(pa, pb, po, bytes, wa, wb, static_cast<std::uint32_t>(n));
    }
}

} // namespace raster
