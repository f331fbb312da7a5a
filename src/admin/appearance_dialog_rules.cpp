/*
 * Stateless rules behind the dialog's controls: each function turns one input into one answer and
 * touches no widget. A character may be refused and a theme may be unknown, and both are told by
 * an empty optional. The two swatch functions share one table and fall back to 0 when the place or
 * index is not in it.
 */
#include "admin/appearance_dialog_rules.h"

#include <array>
#include <map>

std::optional<QChar> resultsFileCharacter(QChar typed)
{
    const char16_t c = typed.unicode();
    if (c == u'\u0456') return QChar(u'i');
    // Backspace is code 8, so it has to pass before the next test, which refuses the control
    // characters.
    if (c == u'\b') return typed;
    if (c < 0x20 || c == 0x7F) return std::nullopt;
    // Tab to the apostrophe (the space among them), * / | \ and : ; < = > ? @.
    if (c <= u'\'' || c == u'*' || c == u'/' || c == u'|' || c == u'\\' || (c >= u':' && c <= u'@'))
        return std::nullopt;
    return typed;
}

namespace {
// Place p of the list offers text colour index kPlaces[p].
constexpr std::array<int, 8> kPlaces = {0, 7, 6, 2, 4, 1, 3, 5};
} // namespace

// Place 3 gives index 2; a place outside 0..7, such as -1 for no selection, gives index 0.
int colourIndexAtPlace(int place) { return place >= 0 && place < 8 ? kPlaces[static_cast<std::size_t>(place)] : 0; }

// The inverse search over the same table: index 7 is found at place 1, while an index missing from
// the table, such as 9, gives place 0.
int placeOfColourIndex(int index)
{
    for (int p = 0; p < 8; ++p)
        if (kPlaces[static_cast<std::size_t>(p)] == index) return p;
    return 0;
}

QString rotatedCaption(const QString& caption, int ticks)
{
    // An empty caption has to leave here, since the remainder below would divide by zero.
    if (caption.isEmpty()) return caption;
    // The tick count may outgrow the text: "abcd" at tick 5 gives k = 1 and so "bcda". Ticks are
    // expected to be zero or more.
    const int k = ticks % caption.size();
    return caption.mid(k) + caption.left(k);
}

std::optional<DialogColours> dialogColoursFor(const QString& theme)
{
    using C = QColor;
    // Built on the first call and kept; each row lists its colours in the field order of
    // DialogColours.
    static const std::map<QString, DialogColours> kColours = {
        {QString::fromUtf8("Весна"),
         {C(240, 240, 185), C(0, 128, 0), C(240, 240, 248), C(240, 240, 128), C(255, 240, 176), C(255, 240, 176)}},
        {QString::fromUtf8("Дощ"),
         {C(192, 188, 164), C(240, 190, 160), C(192, 212, 176), C(225, 190, 160), C(225, 190, 160), C(225, 190, 160)}},
        {QString::fromUtf8("Сланець"),
         {C(32, 255, 255), C(0, 255, 255), C(32, 255, 255), C(255, 255, 255), C(192, 255, 255), C(0, 255, 255)}},
        {QString::fromUtf8("Рожева"),
         {C(255, 155, 255), C(255, 16, 192), C(255, 24, 255), C(255, 224, 208), C(255, 224, 208), C(255, 224, 208)}},
        {QString::fromUtf8("Морська"),
         {C(16, 192, 255), C(255, 192, 255), C(16, 192, 255), C(255, 192, 255), C(128, 192, 255), C(128, 192, 255)}},
        {QString::fromUtf8("Ялиця"),
         {C(116, 255, 184), C(0, 255, 255), C(156, 255, 250), C(176, 240, 176), C(176, 240, 176), C(176, 240, 176)}},
        {QString::fromUtf8("Гарбуз"),
         {C(255, 144, 0), C(255, 128, 0), C(255, 16, 0), C(255, 208, 160), C(255, 192, 64), C(255, 192, 64)}},
    };
    const auto it = kColours.find(theme);
    if (it == kColours.end()) return std::nullopt;
    return it->second;
}
