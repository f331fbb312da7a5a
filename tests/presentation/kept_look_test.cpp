/*
 * Checks that a screen look read from the cache folder equals one built afresh, and that a
 * doubtful file is refused and replaced. A layout and a choice give a key, the key names the file,
 * and the look is either read from it or built and written there. ApplyTheme, which uses no cache,
 * is the measure for the others. Tests damage the file on disk between two calls, so the order of
 * writing, reading and rebuilding matters throughout.
 */
#include "core/cp1251.h"
#include "core/files.h"
#include "main_screen_fixture.h"
#include "presentation/kept_look.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

namespace fs = std::filesystem;

// Compares plain values first and then the pictures. A field added to the look must be added here
// too, or a cache that loses it would still pass.
void expectSameLook(const MainScreenLook& kept, const MainScreenLook& fresh)
{
    EXPECT_EQ(kept.theme, fresh.theme);
    EXPECT_EQ(kept.programBackgroundName, fresh.programBackgroundName);
    EXPECT_EQ(kept.questionBackgroundName, fresh.questionBackgroundName);
    EXPECT_EQ(kept.answerBackgroundName, fresh.answerBackgroundName);
    EXPECT_EQ(kept.rects.taskArea, fresh.rects.taskArea);
    EXPECT_EQ(kept.layout.window, fresh.layout.window);
    EXPECT_EQ(kept.box, fresh.box);
    EXPECT_EQ(kept.clockStep, fresh.clockStep);
    EXPECT_EQ(kept.clockFrame, fresh.clockFrame);
    EXPECT_EQ(kept.clockColour, fresh.clockColour);
    EXPECT_EQ(kept.archColour, fresh.archColour);
    EXPECT_EQ(kept.answerPictureWidth, fresh.answerPictureWidth);
    // The format is checked apart from the pixels and each message carries the picture's name, so
    // a failure tells which picture is wrong and in what way.
    const auto same = [](const QImage& a, const QImage& b, const char* what) {
        EXPECT_EQ(a.format(), b.format()) << what;
        EXPECT_TRUE(a == b) << what;
    };
    same(kept.screenBackground, fresh.screenBackground, "screen background");
    const BackgroundPieces &k = kept.pieces, &f = fresh.pieces;
    same(k.title, f.title, "title piece");
    same(k.question, f.question, "question piece");
    same(k.taskArea, f.taskArea, "task area piece");
    same(k.clock, f.clock, "clock piece");
    same(k.diagram, f.diagram, "diagram piece");
    same(k.ok, f.ok, "ok piece");
    same(k.skip, f.skip, "skip piece");
    same(k.banner, f.banner, "banner piece");
    same(k.menuStrip, f.menuStrip, "menu strip piece");
    same(kept.clockFace, fresh.clockFace, "clock face");
    same(kept.diagramFace, fresh.diagramFace, "diagram face");
    same(kept.iconAreaPiece, fresh.iconAreaPiece, "icon area");
    same(kept.menuStrip, fresh.menuStrip, "menu strip");
    same(kept.questionBackground, fresh.questionBackground, "question background");
    same(kept.cardTexture, fresh.cardTexture, "card texture");
    same(kept.emblem, fresh.emblem, "emblem");
    // Both must have the picture or both lack it before either is dereferenced. The assertion
    // leaves only this helper; the calling test goes on.
    ASSERT_EQ(kept.answersBackground.has_value(), fresh.answersBackground.has_value());
    if (fresh.answersBackground) same(*kept.answersBackground, *fresh.answersBackground, "answers background");
}

// Writes a picture of one colour, replacing a file of the same name, which is how a test changes a
// background. It returns void because the assertion inside needs that.
void bitmap(const fs::path& file, QSize size, QColor colour)
{
    fs::create_directories(file.parent_path());
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(QString::fromStdString(file.string()), "BMP"));
}

class KeptLook : public TempFolder {
protected:
    void SetUp() override
    {
        // The base class goes first, since the cache and picture folders below are all placed
        // under its folder.
        TempFolder::SetUp();
        cache = dir / "cache";
        choice.folders = {dir / "Fon1", dir / "Fon2"};
        bitmap(choice.folders.programBackgrounds / "Синій.bmp", QSize(900, 600), QColor(20, 40, 200));
        bitmap(choice.folders.panelBackgrounds / "Папір.bmp", QSize(40, 30), QColor(250, 246, 220));
    }
    MainScreenLook fresh() const { return ApplyTheme(testPictures(), layout, choice); }
    // Builds and keeps the look when the cache has no good copy, and reads the copy otherwise; the
    // first call in a test therefore normally writes the file that later steps examine.
    MainScreenLook throughTheCache() const { return ApplyThemeKept(testPictures(), layout, choice, cache); }
    // Worked out anew from the current layout, choice and picture files at each call, so it
    // follows changes made by a test. A choice without a key makes value() throw; such a test asks
    // lookKeyOf itself.
    LookKey key() const { return lookKeyOf(layout, choice).value(); }
    int keptLooks() const
    {
        int n = 0;
        // rfind with position 0 matches only at the start of the name, and the comparison adds 1
        // or 0, so other files in the cache are not counted.
        for (const auto& name : files::regularFiles(cache)) n += name.rfind("look-", 0) == 0;
        return n;
    }

    fs::path cache;
    ScreenLayout layout = layoutFor(1024, 768, {true, false});
    LookChoice choice;
};

struct LookCase {
    const char* theme;
    const char* programBackground;
    const char* questionBackground;
    const char* answerBackground;
    int width, height;
};

// Mixes names from the two test folders, such as Синій and Папір, with others that have no file
// there, each row at another screen size.
const LookCase kLooks[] = {
    {"Гарбуз", "Накат", "Пергамент", "Пергамент", 1024, 768},
    {"Весна", "Градієнт", "Прозорий", "Папір", 1920, 1080},
    {"Прозорий", "Синій", "Папір", "Прозорий", 800, 600},
};

TEST_F(KeptLook, TheKeptLookIsTheFreshLook)
{
    for (const LookCase& c : kLooks) {
        SCOPED_TRACE(c.theme);
        choice.theme = cpText(c.theme);
        choice.programBackground = cpText(c.programBackground);
        choice.questionBackground = cpText(c.questionBackground);
        choice.answerBackground = cpText(c.answerBackground);
        choice.clockFrame = true;
        choice.clockColour = qRgb(255, 255, 128);
        layout = layoutFor(c.width, c.height, {true, false});
        const MainScreenLook built = fresh();
        // The first pass writes the file, the direct reading below proves that the copy itself is
        // right, and the last pass goes through the cache again with the file in place.
        expectSameLook(throughTheCache(), built);
        ASSERT_TRUE(fs::exists(keptLookFile(cache, key())));
        const auto kept = readKeptLook(cache, key());
        ASSERT_TRUE(kept.has_value());
        expectSameLook(*kept, built);
        expectSameLook(throughTheCache(), built);
    }
}

TEST_F(KeptLook, AChangedPictureIsAnotherLook)
{
    choice.programBackground = cpText("Синій");
    const fs::path picture = choice.folders.programBackgrounds / "Синій.bmp";
    const LookKey before = key();
    throughTheCache();
    // Another colour, the same size: only the file's times tell it apart.
    bitmap(picture, QSize(900, 600), QColor(200, 40, 20));
    // The picture has the same name and size as before, so a key made of those alone would bring
    // back the old blue look.
    EXPECT_NE(key().bytes, before.bytes);
    const MainScreenLook changed = throughTheCache();
    EXPECT_EQ(QColor(changed.screenBackground.pixel(500, 300)), QColor(200, 40, 20));
    expectSameLook(changed, fresh());

    const LookKey written = key();
    // The contents stay and the time moves back an hour: an older time must change the key just as
    // a newer one does.
    fs::last_write_time(picture, fs::last_write_time(picture) - std::chrono::hours(1));
    EXPECT_NE(key().bytes, written.bytes);
    // So does a picture added beside it.
    const LookKey touched = key();
    bitmap(choice.folders.panelBackgrounds / "Небо.bmp", QSize(40, 30), QColor(120, 170, 230));
    EXPECT_NE(key().bytes, touched.bytes);
}

TEST_F(KeptLook, EveryValueButTheDesktopIsInTheKey)
{
    const LookKey base = key();
    // Each change is made to a fresh copy of the choice, so the keys differ from the base by one
    // value only and the changes do not add up.
    const auto changed = [this](auto change) {
        LookChoice c = choice;
        change(c);
        return lookKeyOf(layout, c).value().bytes;
    };
    EXPECT_NE(changed([](LookChoice& c) { c.theme = cpText("Весна"); }), base.bytes);
    EXPECT_NE(changed([](LookChoice& c) { c.programBackground = cpText("Градієнт"); }), base.bytes);
    EXPECT_NE(changed([](LookChoice& c) { c.questionBackground = cpText("Папір"); }), base.bytes);
    EXPECT_NE(changed([](LookChoice& c) { c.answerBackground = cpText("Прозорий"); }), base.bytes);
    EXPECT_NE(changed([](LookChoice& c) { c.effect = cpText("Поява"); }), base.bytes);
    EXPECT_NE(changed([](LookChoice& c) { c.clockFrame = true; }), base.bytes);
    EXPECT_NE(changed([](LookChoice& c) { c.clockColourOption = true; }), base.bytes);
    EXPECT_NE(changed([](LookChoice& c) { c.clockColour = qRgb(1, 2, 3); }), base.bytes);
    // The layout is part of the key beside the choice: first another option of the same screen
    // size, then another size.
    EXPECT_NE(lookKeyOf(layoutFor(1024, 768, {true, true}), choice).value().bytes, base.bytes);
    EXPECT_NE(lookKeyOf(layoutFor(1280, 1024, {true, false}), choice).value().bytes, base.bytes);
    EXPECT_EQ(changed([](LookChoice& c) { c.desktop = QImage(8, 8, QImage::Format_RGB32); }), base.bytes)
        << "a desktop picture under another background plays no part";
}

TEST_F(KeptLook, TheDesktopUnderTheWindowIsNeverKept)
{
    choice.programBackground = cpText("Прозорий");
    choice.desktop = QImage(1024, 768, QImage::Format_RGB32);
    choice.desktop.fill(QColor(10, 200, 10));
    // With this background the picture under the window is part of the look, and it can differ at
    // the next start, so there is no key to keep it under.
    EXPECT_FALSE(lookKeyOf(layout, choice).has_value());
    // The look must still come without a key; the count below shows that nothing was written for
    // it.
    const MainScreenLook look = throughTheCache();
    EXPECT_EQ(look.programBackgroundName, cpText("Прозорий"));
    EXPECT_EQ(keptLooks(), 0);
}

TEST_F(KeptLook, AnythingWrongWithTheFileBuildsTheLookAfresh)
{
    const MainScreenLook built = fresh();
    throughTheCache();
    const fs::path file = keptLookFile(cache, key());
    const Text whole = files::read(file).value();

    // A whole file of another key or of another build, under this key's name.
    LookChoice other = choice;
    other.theme = cpText("Весна");
    const LookKey otherKey = lookKeyOf(layout, other).value();
    ASSERT_TRUE(keepLook(cache, otherKey, ApplyTheme(testPictures(), layout, other)));
    const Text otherLook = files::read(keptLookFile(cache, otherKey)).value();
    // The third argument stands in for the program's own build number, so the file is right in all
    // but its build.
    LookKey otherBuild = lookKeyOf(layout, choice, 12345);
    ASSERT_TRUE(keepLook(cache, otherBuild, built));
    const Text otherBuilds = files::read(keptLookFile(cache, otherBuild)).value();
    // Equal length matters: the file must be refused for the build it names and not merely for its
    // size.
    ASSERT_EQ(otherBuilds.size(), whole.size());

    // Flips a single bit of one byte in a copy, the smallest damage there can be; 'x', 0x78, would
    // become 0x68.
    const auto flipped = [&whole](std::size_t at) {
        Text t = whole;
        t[at] = static_cast<char>(t[at] ^ 0x10);
        return t;
    };
    // Two different words of the same lane of the sum swapped: its plain sum stays.
    Text moved = whole;
    // Starts near the middle on a multiple of 32: for 1000 bytes 500 becomes 480. The loop then
    // steps by 8-byte words until the words at from and from + 32 differ, since in a picture of
    // one colour a swap would change nothing.
    std::size_t from = whole.size() / 2 / 32 * 32;
    while (from + 40 < whole.size() && whole.compare(from, 8, whole, from + 32, 8) == 0) from += 8;
    // The second word ends at from + 40; past the end no differing pair was found and the swap
    // would reach outside the text.
    ASSERT_LT(from + 40, whole.size());
    std::swap_ranges(moved.begin() + from, moved.begin() + from + 8, moved.begin() + from + 32);
    struct Damage {
        const char* what;
        Text bytes;
    };
    // The sum takes the last 8 bytes, so in a file of 1000 bytes it fills 992 to 999: size - 9 is
    // the last byte it covers and size - 1 its own last byte. Offset 20 lies past the 8-byte name
    // tag, in the key.
    const Damage damages[] = {
        {"empty", Text()},
        {"garbage", Text(whole.size(), 'x')},
        {"the name tag only", whole.substr(0, 8)},
        {"truncated in the pixels", whole.substr(0, whole.size() / 2)},
        {"the sum cut off", whole.substr(0, whole.size() - 8)},
        {"longer", whole + Text(64, '\0')},
        {"a pixel byte flipped", flipped(whole.size() * 3 / 4)},
        {"the last pixel byte flipped", flipped(whole.size() - 9)},
        {"a key byte flipped", flipped(20)},
        {"the sum flipped", flipped(whole.size() - 1)},
        {"pixels moved", moved},
        {"another key's look", otherLook},
        {"another build's look", otherBuilds},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        // Every damage is written under the right name. The direct reading must refuse it, and the
        // pass through the cache must then build the look and write the very same bytes, which
        // also asks that writing be repeatable.
        ASSERT_TRUE(files::writeAtomic(file, d.bytes));
        EXPECT_FALSE(readKeptLook(cache, key()).has_value());
        expectSameLook(throughTheCache(), built);
        EXPECT_TRUE(files::read(file).value() == whole) << "the kept look is whole again";
    }
}

// At start-up the sum is checked beside the window: the look comes at once,
// the answer later; a copy found damaged is gone, so the next reading
// builds the look afresh and keeps it whole again.
TEST_F(KeptLook, TheSumCheckedBesideTheWindowGivesItsAnswerAndRemovesADamagedCopy)
{
    const MainScreenLook built = fresh();
    // The cache is still empty here, so the look is built and there is no check to wait for: the
    // future is not valid and get() must not be called on it.
    const LookBeingChecked first = ApplyThemeKeptChecking(testPictures(), layout, choice, cache);
    EXPECT_FALSE(first.intact.valid()) << "a look built afresh has nothing to check";
    expectSameLook(first.look, built);
    const fs::path file = keptLookFile(cache, key());
    const Text whole = files::read(file).value();

    const LookBeingChecked kept = ApplyThemeKeptChecking(testPictures(), layout, choice, cache);
    ASSERT_TRUE(kept.intact.valid());
    // get() waits for the check to finish; the pictures are usable without it.
    EXPECT_TRUE(kept.intact.get());
    expectSameLook(kept.look, built);

    Text damaged = whole;
    damaged[whole.size() * 3 / 4] = static_cast<char>(damaged[whole.size() * 3 / 4] ^ 0x10);
    ASSERT_TRUE(files::writeAtomic(file, damaged));
    // The damaged look itself is not compared: it is handed over before the sum is known and may
    // hold the flipped pixel.
    const LookBeingChecked bad = ApplyThemeKeptChecking(testPictures(), layout, choice, cache);
    ASSERT_TRUE(bad.intact.valid());
    EXPECT_FALSE(bad.intact.get());
    // Looked for only after get() has waited; earlier the check might still be running and the
    // file still be there.
    EXPECT_FALSE(fs::exists(file));
    expectSameLook(throughTheCache(), built);
    EXPECT_TRUE(files::read(file).value() == whole);
}

// A header that lies about a picture, with a sum made to match: the sizes
// are checked on their own, so no picture reaches past its place.
TEST_F(KeptLook, AHeaderThatLiesAboutAPictureIsRefused)
{
    throughTheCache();
    const fs::path file = keptLookFile(cache, key());
    const Text whole = files::read(file).value();
    const std::int32_t w = layout.window.width, h = layout.window.height, line = 4 * w;
    // The four numbers that stand before a picture's pixels, in file order. For a window 1024 wide
    // a line is 4096 bytes. Their 16 bytes are searched as a block to find the header without
    // knowing its offset.
    const std::int32_t shape[4] = {w, h, QImage::Format_RGB32, line};
    const auto at = whole.find(Text(reinterpret_cast<const char*>(shape), sizeof shape));
    ASSERT_NE(at, Text::npos) << "the screen background's shape";
    struct Lie {
        const char* what;
        std::int32_t width, height, format, bytesPerLine;
    };
    // Several lies agree with themselves. Half the height with double lines is the same 3145728
    // bytes at 1024 by 768; four times the width at one byte a pixel fills the same line; 1 << 30
    // pixels of 4 bytes make 2^32, which wraps to 0 in 32 bits. A height 16 less leaves 65536
    // bytes over.
    const Lie lies[] = {
        {"narrower", w - 1, h, QImage::Format_RGB32, line},
        {"wider lines", w + 16, h, QImage::Format_RGB32, line + 64},
        {"taller", w, h + 1, QImage::Format_RGB32, line},
        {"of no width", 0, h, QImage::Format_RGB32, line},
        {"of a negative height", w, -h, QImage::Format_RGB32, line},
        {"huge", 1 << 30, h, QImage::Format_RGB32, line},
        {"of a line past the picture", w, h / 2, QImage::Format_RGB32, line * 2},
        {"of an unknown format", w, h, 9999, line},
        {"with a colour table", w * 4, h, QImage::Format_Indexed8, line},
        {"shorter, the rest lost", w, h - 16, QImage::Format_RGB32, line},
    };
    for (const Lie& lie : lies) {
        SCOPED_TRACE(lie.what);
        Text bytes = whole;
        const std::int32_t told[4] = {lie.width, lie.height, lie.format, lie.bytesPerLine};
        std::memcpy(bytes.data() + at, told, sizeof told);
        // The sum covers everything before its own 8 bytes and is worked out after the lie is in
        // place, so the refusal has to come from the header checks. It is copied in bytewise, as
        // its place need not be aligned.
        const std::uint64_t sum = keptLookSum(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size() - 8);
        std::memcpy(bytes.data() + bytes.size() - 8, &sum, 8);
        ASSERT_TRUE(files::writeAtomic(file, bytes));
        EXPECT_FALSE(readKeptLook(cache, key()).has_value());
    }
    // The same file with its own sum again is read.
    ASSERT_TRUE(files::writeAtomic(file, whole));
    EXPECT_TRUE(readKeptLook(cache, key()).has_value());
}

TEST_F(KeptLook, TheLookInForceAndTheOneBeforeItStay)
{
    for (const char* theme : {"Гарбуз", "Весна", "Ялиця"}) {
        choice.theme = cpText(theme);
        throughTheCache();
    }
    // Three looks were written and two remain, so keeping the third removed one; the checks below
    // show that the last two themes are the ones left.
    EXPECT_EQ(keptLooks(), 2);
    EXPECT_TRUE(fs::exists(keptLookFile(cache, key())));
    choice.theme = cpText("Весна");
    EXPECT_TRUE(readKeptLook(cache, key()).has_value());
}

TEST_F(KeptLook, AFolderThatCannotHoldTheLookStillGivesIt)
{
    // A plain file stands where a folder would be needed, so the cache folder below it cannot be
    // made. The look must come all the same, and keepLook must report the failure by its result.
    write("file", "x");
    const MainScreenLook look = ApplyThemeKept(testPictures(), layout, choice, dir / "file" / "below");
    expectSameLook(look, fresh());
    EXPECT_FALSE(keepLook(dir / "file" / "below", key(), look));
}

TEST_F(KeptLook, AChangedKeptPictureLeavesTheFileAlone)
{
    throughTheCache();
    const Text whole = files::read(keptLookFile(cache, key())).value();
    {
        // The block ends the kept look's life before the file is read again, so a change written
        // back late, on destruction, would be noticed as well.
        auto kept = readKeptLook(cache, key());
        ASSERT_TRUE(kept.has_value());
        kept->screenBackground.fill(Qt::red);
        EXPECT_EQ(QColor(kept->screenBackground.pixel(3, 3)), QColor(Qt::red));
    }
    EXPECT_TRUE(files::read(keptLookFile(cache, key())).value() == whole);
    expectSameLook(readKeptLook(cache, key()).value(), fresh());
}

} // namespace
