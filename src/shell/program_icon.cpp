#include "shell/program_icon.h"

#include <QImage>
#include <QPixmap>

// The resource lives in this library; a program linking it must ask for it.
static void loadIconResource() { Q_INIT_RESOURCE(program_icon); }

QIcon programIcon()
{
    loadIconResource();
    const QImage whole(QStringLiteral(":/icons/ua.school.sot.png"));
    QIcon icon;
    if (whole.isNull()) return icon;
    // The sizes a desktop asks for, so that none has to scale the large one itself.
    for (const int side : {16, 32, 48, 64, 128})
        icon.addPixmap(QPixmap::fromImage(whole.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    icon.addPixmap(QPixmap::fromImage(whole));
    return icon;
}
