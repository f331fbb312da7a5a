// Paints the background pictures of the sample installation: program
// backgrounds into "Decor/Fon1", question and answer backgrounds into
// "Decor/Fon2", as Windows bitmaps. Everything is drawn here from gradients
// and simple figures, the same on every build.
//   sot-backgrounds <installation folder>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>

namespace {

// A sky over the whole window: light blue above, a pale horizon and soft clouds.
QImage sky()
{
    QImage image(800, 600, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 600);
    g.setColorAt(0, QColor(118, 170, 230));
    g.setColorAt(0.7, QColor(200, 226, 246));
    g.setColorAt(1, QColor(236, 240, 228));
    p.fillRect(image.rect(), g);
    std::mt19937 dice(11);
    p.setPen(Qt::NoPen);
    for (int c = 0; c < 14; ++c) {
        const double cx = dice() % 800, cy = 40 + dice() % 320;
        for (int puff = 0; puff < 7; ++puff) {
            const double r = 18 + dice() % 30;
            const QPointF at(cx + (puff - 3) * 22.0, cy + std::sin(puff * 1.3) * 9);
            QRadialGradient cloud(at, r);
            cloud.setColorAt(0, QColor(255, 255, 255, 190));
            cloud.setColorAt(1, QColor(255, 255, 255, 0));
            p.setBrush(cloud);
            p.drawEllipse(at, r, r * 0.7);
        }
    }
    return image;
}

// Soft waves, a tile narrower than the window: it is repeated over it.
QImage waves()
{
    QImage image(200, 150, QImage::Format_RGB32);
    image.fill(QColor(214, 232, 226));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    for (int row = 0; row < 6; ++row) {
        QPainterPath path;
        const double y = row * 25 + 12;
        path.moveTo(0, y);
        for (int x = 0; x <= 200; x += 4) path.lineTo(x, y + 6 * std::sin(x * 2 * M_PI / 100 + row));
        p.setPen(QPen(QColor(150, 196, 190), 3));
        p.drawPath(path);
        p.setPen(QPen(QColor(240, 250, 246), 1));
        p.drawPath(path.translated(0, -3));
    }
    return image;
}

// Lined writing paper for texts.
QImage linedPaper()
{
    QImage image(120, 96, QImage::Format_RGB32);
    image.fill(QColor(252, 250, 236));
    QPainter p(&image);
    p.setPen(QPen(QColor(196, 214, 236), 1));
    for (int y = 11; y < 96; y += 12) p.drawLine(0, y, 119, y);
    return image;
}

// Squared exercise-book paper.
QImage squaredPaper()
{
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(QColor(248, 252, 255));
    QPainter p(&image);
    p.setPen(QPen(QColor(190, 214, 238), 1));
    for (int k = 9; k < 100; k += 10) {
        p.drawLine(k, 0, k, 99);
        p.drawLine(0, k, 99, k);
    }
    return image;
}

bool save(const QImage& image, const std::filesystem::path& file)
{
    std::filesystem::create_directories(file.parent_path());
    if (image.convertToFormat(QImage::Format_RGB888).save(QString::fromStdString(file.string()), "BMP")) return true;
    std::fprintf(stderr, "cannot write %s\n", file.string().c_str());
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: sot-backgrounds <installation folder>\n");
        return 2;
    }
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    const std::filesystem::path decor = std::filesystem::path(argv[1]) / "Decor";
    const bool ok = save(sky(), decor / "Fon1" / "Небо.bmp") && save(waves(), decor / "Fon1" / "Хвилі.bmp") &&
                    save(linedPaper(), decor / "Fon2" / "Зошит.bmp") &&
                    save(squaredPaper(), decor / "Fon2" / "Клітинка.bmp");
    return ok ? 0 : 1;
}
