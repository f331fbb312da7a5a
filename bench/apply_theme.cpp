// The picture work of every start at 1920 x 1080: the picture list, and a
// theme application: every kept picture of the main screen
// built afresh (the screen background, its pieces, the two faces, the menu
// strip, the panel backgrounds), for the default theme, a patterned one and
// a picture background, against one smooth scaling of a full-screen picture
// and a plain copy of one; beside them the default look read back from its
// kept copy, as every start after the first does, and written there.
#include "platform/picture_library.h"
#include "presentation/kept_look.h"
#include "presentation/main_screen_look.h"
#include "gui_bench_main.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

const ScreenLayout& layout()
{
    static const ScreenLayout l = layoutFor(1920, 1080, {true, false});
    return l;
}

const PictureList& pictures()
{
    static const PictureList list = [] {
        PictureList made;
        GetPicturesList(made);
        return made;
    }();
    return list;
}

// A picture background in a folder of its own, as the installation keeps it.
const BackgroundFolders& folders()
{
    static const BackgroundFolders f = [] {
        const auto dir = std::filesystem::temp_directory_path() / "sot-bench-backgrounds";
        std::filesystem::create_directories(dir);
        QImage sky(1024, 768, QImage::Format_RGB32);
        sky.fill(qRgb(120, 170, 230));
        sky.save(QString::fromStdString((dir / "Небо.bmp").string()), "BMP");
        return BackgroundFolders{dir, dir};
    }();
    return f;
}

void applyTheme(benchmark::State& state, const char* theme, const char* background)
{
    LookChoice choice;
    choice.theme = cpText(theme);
    choice.programBackground = cpText(background);
    choice.folders = folders();
    for (auto _ : state) {
        MainScreenLook look = ApplyTheme(pictures(), layout(), choice);
        benchmark::DoNotOptimize(look.screenBackground.constBits());
    }
}

void BM_ApplyThemePumpkin(benchmark::State& state) { applyTheme(state, "Гарбуз", "Накат"); }

const std::filesystem::path& cacheFolder()
{
    static const auto dir = [] {
        const auto d = std::filesystem::temp_directory_path() / "sot-bench-kept-look";
        std::filesystem::remove_all(d);
        return d;
    }();
    return dir;
}

void BM_ReadKeptLookPumpkin(benchmark::State& state)
{
    LookChoice choice;
    choice.folders = folders();
    const LookKey key = lookKeyOf(layout(), choice).value();
    if (!keepLook(cacheFolder(), key, ApplyTheme(pictures(), layout(), choice))) std::abort();
    for (auto _ : state) {
        std::optional<MainScreenLook> look = readKeptLook(cacheFolder(), key);
        if (!look) std::abort();
        benchmark::DoNotOptimize(look->screenBackground.constBits());
    }
}

void BM_KeepLookPumpkin(benchmark::State& state)
{
    LookChoice choice;
    choice.folders = folders();
    const LookKey key = lookKeyOf(layout(), choice).value();
    const MainScreenLook look = ApplyTheme(pictures(), layout(), choice);
    for (auto _ : state)
        if (!keepLook(cacheFolder(), key, look)) std::abort();
}
void BM_ApplyThemeSpring(benchmark::State& state) { applyTheme(state, "Весна", "Градієнт"); }
void BM_ApplyThemePicture(benchmark::State& state) { applyTheme(state, "Морська", "Небо"); }

const QImage& screenPicture()
{
    static const QImage p = [] {
        QImage made(1024, 768, QImage::Format_RGB32);
        made.fill(qRgb(120, 170, 230));
        return made;
    }();
    return p;
}

void BM_SmoothScaleToScreen(benchmark::State& state)
{
    for (auto _ : state) {
        QImage scaled = screenPicture().scaled(1920, 1080, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        benchmark::DoNotOptimize(scaled.constBits());
    }
}

void BM_CopyScreenPicture(benchmark::State& state)
{
    const QImage source(1920, 1080, QImage::Format_RGB32);
    QImage target(source.size(), source.format());
    for (auto _ : state) {
        std::memcpy(target.bits(), source.constBits(), static_cast<std::size_t>(source.sizeInBytes()));
        benchmark::DoNotOptimize(target.bits());
        benchmark::ClobberMemory();
    }
}

// The seven pictures of the picture list, painted as at every start.
void BM_PictureList(benchmark::State& state)
{
    for (auto _ : state) {
        PictureList list;
        GetPicturesList(list);
        benchmark::DoNotOptimize(list.pictures.data());
    }
}

BENCHMARK(BM_PictureList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyThemePumpkin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadKeptLookPumpkin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeepLookPumpkin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyThemeSpring)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyThemePicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmoothScaleToScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyScreenPicture)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    const int result = runGuiBenchmarks(argc, argv, {{"BM_ApplyThemePumpkin", "BM_SmoothScaleToScreen"},
                            {"BM_ApplyThemeSpring", "BM_SmoothScaleToScreen"},
                            {"BM_ApplyThemePicture", "BM_SmoothScaleToScreen"},
                            {"BM_ApplyThemePumpkin", "BM_CopyScreenPicture"},
                            {"BM_ReadKeptLookPumpkin", "BM_ApplyThemePumpkin"},
                            {"BM_KeepLookPumpkin", "BM_ApplyThemePumpkin"},
                            {"BM_PictureList", "BM_SmoothScaleToScreen"}});
    std::error_code ec;
    std::filesystem::remove_all(cacheFolder(), ec);
    return result;
}
