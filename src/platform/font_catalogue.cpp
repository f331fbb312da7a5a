/*
 * Turns font names into families that can draw them. familyFor decides by name alone, and font()
 * adds size, style and stretch to its answer. symbolFamilyFor and familyWithin go by the character
 * instead, testing faces in turn and remembering the result in mutable hashes that have no lock,
 * so a catalogue is to be used from one thread. FontConfigurationAhead stands apart: it only loads
 * the fontconfig data early, on its own thread.
 */
#include "platform/font_catalogue.h"

#include <QFontDatabase>
#include <QRawFont>

#include <fontconfig/fontconfig.h>

// FcInit sets up the configuration of the whole process, so later fontconfig calls find what this
// thread has loaded.
FontConfigurationAhead::FontConfigurationAhead() : reading_([] { FcInit(); }) {}

FontConfigurationAhead::~FontConfigurationAhead() { wait(); }

void FontConfigurationAhead::wait()
{
    // After the first join the thread is no longer joinable, so wait() may be called early and
    // again by the destructor. The destructor needs it, because destroying a joinable std::thread
    // terminates the program.
    if (reading_.joinable()) reading_.join();
}

namespace {

struct StandIn {
    const char* name;
    const char* family;
    int stretch; // percent; Arial Narrow is Arial at 82 %
};

// Windows names and the Debian families with their metrics.
const StandIn kStandIns[] = {
    {"Courier New", "Liberation Mono", 100},
    {"Arial", "Liberation Sans", 100},
    {"Arial Narrow", "Liberation Sans", 82},
    {"Times New Roman", "Liberation Serif", 100},
    {"Calibri", "Carlito", 100},
    {"MS Sans Serif", "Liberation Sans", 100},
    {"Comic Sans MS", "Comic Neue", 100},
    {"Wingdings", "DejaVu Sans", 100},
    {"Webdings", "DejaVu Sans", 100},
    {"Symbol", "Liberation Serif", 100},
    {"MonoType Corsiva", "Liberation Serif", 100},
};

const StandIn* standInOf(const QString& name)
{
    for (const auto& s : kStandIns)
        if (name == QLatin1String(s.name)) return &s;
    return nullptr;
}

// The Tahoma of the fonts-wine package is a free font with Tahoma's metrics;
// it is loaded for this process only, never added to the system's fonts.
const char* const kTahomaFiles[] = {
    "/usr/share/wine/fonts/tahoma.ttf",
    "/usr/share/wine/fonts/tahomabd.ttf",
};

bool hasCharacter(const QString& family, char32_t ch)
{
    QFont f(family);
    f.setPixelSize(32);
    // A raw font is one physical face without Qt's fallback fonts, which could otherwise supply
    // the character from elsewhere.
    return QRawFont::fromFont(f).supportsCharacter(static_cast<uint>(ch));
}

// Faces tried in turn for a character of the symbol font.
const char* const kSymbolFaces[] = {"Liberation Serif", "DejaVu Serif", "DejaVu Sans", "DejaVu Math TeX Gyre"};

} // namespace

FontCatalogue::FontCatalogue()
    : systemFamilies_(QFontDatabase::families())
{
    // systemFamilies_ is filled before this loop; in the other order IsFontInstalled would count
    // the files loaded here.
    for (const char* file : kTahomaFiles) {
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(file));
        const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList{};
        // The first family name found is kept, but the loop goes on so that the bold file is
        // loaded too.
        if (!families.isEmpty() && tahomaFamily_.isEmpty()) tahomaFamily_ = families.front();
    }
}

bool FontCatalogue::IsFontInstalled(const QString& name) const { return systemFamilies_.contains(name); }

QString FontCatalogue::familyFor(const QString& name) const
{
    // Tahoma has its own order: the loaded file wins even over an installed font of that name.
    if (name == QLatin1String("Tahoma")) {
        if (!tahomaFamily_.isEmpty()) return tahomaFamily_;
        return IsFontInstalled(name) ? name : QStringLiteral("DejaVu Sans");
    }
    if (IsFontInstalled(name)) return name;
    if (const StandIn* s = standInOf(name)) return QString::fromLatin1(s->family);
    // An unknown name is passed on as it is, and Qt's font matching picks something for it.
    return name;
}

QFont FontCatalogue::font(const QString& name, int points, bool bold, bool italic, bool underline) const
{
    QFont f(familyFor(name));
    // Pixels keep the size independent of the screen's resolution: 10 points give 41 / 3 = 13 and
    // 11 points give 45 / 3 = 15.
    f.setPixelSize(pixelsOfPoints(points));
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    f.setStyleStrategy(QFont::PreferAntialias);
    if (!IsFontInstalled(name))
        if (const StandIn* s = standInOf(name); s && s->stretch != 100) f.setStretch(s->stretch);
    return f;
}

QString FontCatalogue::symbolFamilyFor(char32_t ch) const
{
    if (const auto it = symbolFamilies_.constFind(ch); it != symbolFamilies_.constEnd()) return *it;
    // If no face has the character, the first one stays chosen, and that answer is remembered as
    // well.
    QString chosen = QString::fromLatin1(kSymbolFaces[0]);
    for (const char* face : kSymbolFaces) {
        if (hasCharacter(QString::fromLatin1(face), ch)) {
            chosen = QString::fromLatin1(face);
            break;
        }
    }
    symbolFamilies_.insert(ch, chosen);
    return chosen;
}

QString FontCatalogue::familyWithin(const QString& name, char32_t ch) const
{
    // The zero character keeps name and number apart; without it "A1" with 23 and "A" with 123
    // would share a key.
    const QString key = name + QChar(0) + QString::number(static_cast<uint>(ch));
    if (const auto it = withinFamilies_.constFind(key); it != withinFamilies_.constEnd()) return *it;
    QString chosen = familyFor(name);
    if (!hasCharacter(chosen, ch)) {
        // If neither face has the character, the family of the named font stays chosen.
        for (const char* face : {"DejaVu Sans Mono", "DejaVu Sans"})
            if (hasCharacter(QString::fromLatin1(face), ch)) {
                chosen = QString::fromLatin1(face);
                break;
            }
    }
    withinFamilies_.insert(key, chosen);
    return chosen;
}
