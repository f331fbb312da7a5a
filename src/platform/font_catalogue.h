// Fonts asked for by the names the tests and the design use ("Courier New",
// "Tahoma", "Symbol", ...) mapped to installed families with the same metrics.
// Create it once after the application object; pass it by reference.
#pragma once
#include <QFont>
#include <QHash>
#include <QString>
#include <QStringList>

#include <thread>

// The system's font configuration read on a thread of its own while the
// application object is made: the first font the window asks for would
// otherwise wait some milliseconds for it. Done by the end of its life.
class FontConfigurationAhead {
public:
    FontConfigurationAhead();
    ~FontConfigurationAhead();
    FontConfigurationAhead(const FontConfigurationAhead&) = delete;
    FontConfigurationAhead& operator=(const FontConfigurationAhead&) = delete;
    void wait();

private:
    std::thread reading_;
};

class FontCatalogue {
public:
    // Lists the system's fonts, then loads the program's own font files
    // (Tahoma from the fonts-wine package) for this process only.
    FontCatalogue();

    // True when the system has a font of exactly this name; the fonts the
    // program loads for itself do not count.
    bool IsFontInstalled(const QString& name) const;

    // The installed family that stands in for a font name.
    QString familyFor(const QString& name) const;

    // A font of that name at a size in points at 96 pixels per inch.
    QFont font(const QString& name, int points, bool bold = false, bool italic = false,
               bool underline = false) const;

    // The family that draws a character of the symbol encoding (after its
    // mapping to Unicode): a Times-like face where it has the character.
    QString symbolFamilyFor(char32_t ch) const;
    // The family that draws a sign or Greek letter inside a text of the font
    // of that name, in the text's own style: that font's family where it has
    // the character (the Liberation faces have Greek and the common signs),
    // else a monospaced, then a plain face of the same kind that has it.
    QString familyWithin(const QString& name, char32_t ch) const;

    // Pixels of a size in points at 96 pixels per inch, rounded.
    static int pixelsOfPoints(int points) { return points > 0 ? (points * 4 + 1) / 3 : 1; }

private:
    QStringList systemFamilies_;
    QString tahomaFamily_;
    mutable QHash<char32_t, QString> symbolFamilies_;
    mutable QHash<QString, QString> withinFamilies_;
};
