// sot-pictures FOLDER: paints the program's picture list once, at build
// time, into FOLDER, where the program finds it (the installation's
// lib/sot/pictures, the build's pictures/), so that no account has to
// paint it or keep a copy of its own. Only this build's copy stays there.
#include "platform/picture_cache.h"

#include <QGuiApplication>

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: sot-pictures FOLDER\n");
        return 2;
    }
    // The pictures are painted without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    const std::filesystem::path folder = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    PictureList list;
    GetPicturesListKept(list, folder);
    forgetOtherPictureLists(folder);
    if (list.pictures.size() != 7 || !std::filesystem::is_regular_file(keptPicturesFile(folder), ec)) {
        std::fprintf(stderr, "sot-pictures: the picture list could not be written into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
