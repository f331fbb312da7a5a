#include "shell/program_icon.h"

#include <QImage>
#include <QPixmap>

// The resource lives in this library; a program linking it must ask for it.
static void loadIconResource() { Q_INIT_RESOURCE(program_icon); }

std::vector<QImage> programIconPictures()
{
    loadIconResource();
    const QImage whole(QStringLiteral(":/icons/ua.school.sot.png"));
    std::vector<QImage> pictures;
    if (whole.isNull()) return pictures;
    for (const int side : {16, 32, 48, 64, 128})
        pictures.push_back(whole.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    pictures.push_back(whole);
    return pictures;
}

QIcon programIcon(const std::vector<QImage>& pictures)
{
    QIcon icon;
    for (const QImage& picture : pictures) icon.addPixmap(QPixmap::fromImage(picture));
    return icon;
}
