/*
 * Draws one text with mark-up at a given size, saves it as a PNG and prints the cell size of its
 * layout. The arguments are first checked into an Options, so a bad command line ends before any
 * Qt object is made. Then the application object, the fonts, the pictures and the slot backgrounds
 * are set up in that order. The title slot has its own way of drawing; the other slots share one.
 * The verb returns 2 for wrong arguments, 1 when the picture cannot be saved and 0 otherwise.
 */
#include "kit/render_qt.h"
#include "kit/drawing_application.h"

#include "core/cp1251.h"
#include "platform/font_catalogue.h"
#include "platform/picture_library.h"
#include "presentation/slot_backgrounds.h"
#include "presentation/text_slots.h"

#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>

namespace kit {
namespace {

constexpr const char* kUsage =
    "usage: sot-kit render TEXT WIDTH HEIGHT OUT.png [--slot N] [--bold] [--folder TEST_FOLDER] [--max SIZE]\n";

// The end check refuses a number with a tail such as "12px", and from_chars refuses empty or
// overflowing input. A minus sign is accepted, so the callers check the range.
std::optional<int> number(std::string_view s)
{
    int v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
    return v;
}

struct Options {
    Text text;
    int width = 0, height = 0;
    std::string out;
    int slot = kQuestionSlot;
    bool bold = false;
    std::filesystem::path folder;
    std::optional<int> maximum;
};

bool parse(const Args& args, Options* o, std::FILE* err)
{
    if (args.size() < 4) return false;
    bool lossless = true;
    o->text = cp1251::fromUtf8(args[0], &lossless);
    if (!lossless) std::fprintf(err, "note: characters without a cp1251 byte are shown as '?'\n");
    const auto w = number(args[1]), h = number(args[2]);
    if (!w || !h || *w <= 0 || *h <= 0 || *w > 10000 || *h > 10000) {
        std::fprintf(err, "WIDTH and HEIGHT must be whole numbers 1..10000\n");
        return false;
    }
    o->width = *w;
    o->height = *h;
    o->out = args[3];
    for (std::size_t i = 4; i < args.size(); ++i) {
        const std::string& a = args[i];
        // An option that needs a value but stands last matches none of the valued branches and is
        // reported as unknown.
        const bool hasValue = i + 1 < args.size();
        if (a == "--bold") {
            o->bold = true;
        } else if (a == "--slot" && hasValue) {
            const auto n = number(args[++i]);
            if (!n || *n < 0 || *n >= kTextSlots) {
                std::fprintf(err, "--slot takes 0..16\n");
                return false;
            }
            o->slot = *n;
        } else if (a == "--folder" && hasValue) {
            o->folder = args[++i];
        } else if (a == "--max" && hasValue) {
            const auto n = number(args[++i]);
            if (!n || *n < 1 || *n > 512) {
                std::fprintf(err, "--max takes 1..512\n");
                return false;
            }
            o->maximum = *n;
        } else {
            std::fprintf(err, "unknown option %s\n", a.c_str());
            return false;
        }
    }
    return true;
}

} // namespace

int renderVerb(const Args& args, std::FILE* out, std::FILE* err)
{
    Options o;
    if (!parse(args, &o, err)) {
        std::fputs(kUsage, err);
        return 2;
    }
    // Qt needs its application object before fonts are used, so it is made first and, being
    // declared first, is destroyed last.
    const DrawingApplication<QGuiApplication> app;

    const FontCatalogue fonts;
    PictureList pictures;
    GetPicturesList(pictures);
    TextSlots textSlots(fonts);
    // Scale factors under which the slot's window has the asked size, so the
    // backgrounds cover it as they would on such a screen.
    const QSizeF design = o.slot == kTitleSlot ? QSizeF(370, 140) : o.slot == kQuestionSlot ? QSizeF(352, 192) : QSizeF(315, 250);
    // For the question slot a width of 704 gives 704 / 352 = 2.0, while a height of 96 gives 96 /
    // 192 = 0.5, which is raised to 1.0.
    textSlots.setBackgrounds(defaultSlotBackgrounds(pictures, std::max(1.0, o.width / design.width()),
                                                    std::max(1.0, o.height / design.height())));

    int cell = 0;
    QImage picture;
    if (o.slot == kTitleSlot) {
        // The title window shows slot 1 rendered at triple size and reduced.
        picture = textSlots.RenderTitle(o.text, o.folder, o.width, o.height);
        // RenderTitle returns the picture, so the cell size is read from the layout it leaves
        // behind. RenderSlot below does the reverse: it returns the cell, and the picture is
        // fetched by slot.
        cell = textSlots.lastLayout().cell;
    } else {
        cell = textSlots.RenderSlot({.text = o.text,
                                     .folder = o.folder,
                                     .width = o.width,
                                     .height = o.height,
                                     .slot = o.slot,
                                     .bold = o.bold,
                                     .colour = QColor(8, 8, 8), // the default text colour
                                     .maximumSize = o.maximum.value_or(64)});
        picture = textSlots.image(o.slot);
    }
    if (!picture.save(QString::fromStdString(o.out), "PNG")) {
        std::fprintf(err, "%s: cannot be written\n", o.out.c_str());
        return 1;
    }
    std::fprintf(out, "cell: %d\n", cell);
    return 0;
}

} // namespace kit
