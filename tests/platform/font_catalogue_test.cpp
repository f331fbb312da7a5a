/*
 * Compares the font catalogue's answers with what fc-list reports and with the faces Qt really
 * opens, then checks the tables that turn symbol font codes into Unicode. Which fonts are
 * installed differs between machines, so the font tests ask the catalogue first and expect either
 * the real family or its substitute. The last test joins both halves: each code that has a
 * character must also get a family that can draw it.
 */
#include "platform/font_catalogue.h"
#include "platform/symbol_encoding.h"

#include <QFontInfo>
#include <QProcess>
#include <QRawFont>
#include <gtest/gtest.h>

namespace {

// The families the system's font configuration lists, as a second opinion.
QStringList systemFamilies()
{
    QProcess fc;
    fc.start(QStringLiteral("fc-list"), {QStringLiteral(":"), QStringLiteral("family")});
    // Also false when fc-list could not be started; the empty list then makes the test skip
    // itself.
    if (!fc.waitForFinished(10000)) return {};
    QStringList out;
    // One line may give several names of the same family, separated by commas, and each of them
    // counts as installed.
    for (const QString& line : QString::fromUtf8(fc.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
        for (const QString& name : line.split(',')) out << name.trimmed();
    return out;
}

TEST(FontCatalogue, AnswersForTheExactNameTheSystemHas)
{
    const FontCatalogue fonts;
    const QStringList listed = systemFamilies();
    if (listed.isEmpty()) GTEST_SKIP() << "fc-list is not available";
    for (const char* name : {"Courier New", "Liberation Mono", "Tahoma", "MonoType Corsiva", "Wingdings", "Arial"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(fonts.IsFontInstalled(QString::fromLatin1(name)), listed.contains(QString::fromLatin1(name)));
    }
    EXPECT_FALSE(fonts.IsFontInstalled(QStringLiteral("courier new"))); // exact, letter case too
}

TEST(FontCatalogue, CourierNewIsDrawnWithAMonospacedStandIn)
{
    const FontCatalogue fonts;
    const QFont f = fonts.font(QStringLiteral("Courier New"), 64);
    const QFontInfo info(f);
    EXPECT_EQ(info.family(), fonts.IsFontInstalled(QStringLiteral("Courier New")) ? QStringLiteral("Courier New")
                                                                                  : QStringLiteral("Liberation Mono"));
    EXPECT_TRUE(info.fixedPitch());
    // 64 * 96 / 72 = 85.33, which comes out as 85 whole pixels.
    EXPECT_EQ(info.pixelSize(), 85); // 64 points at 96 pixels per inch
    const QFontInfo bold(fonts.font(QStringLiteral("Courier New"), 20, true, true));
    EXPECT_TRUE(bold.bold());
    EXPECT_TRUE(bold.italic());
    EXPECT_TRUE(bold.fixedPitch());
}

TEST(FontCatalogue, WindowsNamesGetTheirMetricTwins)
{
    const FontCatalogue fonts;
    const std::pair<const char*, const char*> cases[] = {
        {"Arial", "Liberation Sans"},      {"Times New Roman", "Liberation Serif"}, {"Calibri", "Carlito"},
        {"Comic Sans MS", "Comic Neue"},   {"MS Sans Serif", "Liberation Sans"},     {"Tahoma", "Tahoma"},
    };
    for (const auto& [name, family] : cases) {
        SCOPED_TRACE(name);
        // An installed font is used under its own name, so there is no substitute to check.
        if (fonts.IsFontInstalled(QString::fromLatin1(name))) continue;
        EXPECT_EQ(QFontInfo(fonts.font(QString::fromLatin1(name), 12)).family(), QString::fromLatin1(family));
    }
}

TEST(SymbolEncoding, TheSignsAndLettersOfTheEscapes)
{
    // A result of 0 means that the code has no character, as for 0x80 and 0xF0 in the last rows.
    const std::pair<int, char32_t> cases[] = {
        {0x61, U'α'}, {0x70, U'π'}, {0x44, U'Δ'}, {0x57, U'Ω'}, {0x6C, U'λ'}, {0xA3, U'≤'}, {0xB3, U'≥'},
        {0xB1, U'±'}, {0xBB, U'≈'}, {0xAC, U'←'}, {0xAD, U'↑'}, {0xAE, U'→'}, {0xAF, U'↓'}, {0xAB, U'↔'},
        {0xA9, U'♥'}, {0xA5, U'∞'}, {0xB9, U'≠'}, {0xF2, U'∫'}, {0x2B, U'+'}, {0x31, U'1'}, {0x80, 0},
        {0x1F, 0},    {0xF0, 0},    {0xFF, 0},
    };
    for (const auto& [byte, ch] : cases) EXPECT_EQ(symbolToUnicode(static_cast<unsigned char>(byte)), ch) << byte;
    EXPECT_EQ(wingdingsToUnicode(0xFC), U'✔');
}

TEST(SymbolEncoding, EveryCharacterHasAFaceThatDrawsIt)
{
    const FontCatalogue fonts;
    for (int b = 0x20; b <= 0xFE; ++b) {
        const char32_t ch = symbolToUnicode(static_cast<unsigned char>(b));
        if (ch == 0) continue;
        // The family is asked for anew with each character, so different characters may come from
        // different fonts.
        QFont f(fonts.symbolFamilyFor(ch));
        f.setPixelSize(32);
        // QRawFont stands for one physical face, so Qt's usual fallback to other fonts cannot hide
        // a missing glyph.
        EXPECT_TRUE(QRawFont::fromFont(f).supportsCharacter(static_cast<uint>(ch))) << std::hex << b;
    }
}

} // namespace
