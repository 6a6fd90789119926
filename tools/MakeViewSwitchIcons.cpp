// Draws the pictures of the main window's view switch into resources/controls:
// the icon view's (a grid of four icons) and the list view's (three rows, each
// an icon and a line of text), each in its plain look and in the look of the
// selected segment. Run once after changing the artwork; the PNGs are
// committed.
//
//   g++ -std=c++20 -fPIC tools/MakeViewSwitchIcons.cpp -o /tmp/make-view-switch-icons \
//       $(pkg-config --cflags --libs Qt6Gui) && \
//   QT_QPA_PLATFORM=offscreen /tmp/make-view-switch-icons resources/controls
//
// Each picture is 16 x 14 with an alpha channel, which becomes its mask. The
// plain look is a dark glyph for the light segments; the selected look is a
// white glyph with a dark edge below it, for the dark selected segment.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <functional>

namespace {
constexpr int kWidth = 16;
constexpr int kHeight = 14;

QString folder;

QPainterPath iconsGlyph()
{
    QPainterPath path;
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 2; ++column)
            path.addRoundedRect(QRectF(2 + column * 7, 1 + row * 7, 5, 5), 1, 1);
    return path;
}

QPainterPath listGlyph()
{
    QPainterPath path;
    for (int row = 0; row < 3; ++row) {
        const int y = 1 + row * 4;
        path.addRect(QRectF(1, y, 3, 3));
        path.addRect(QRectF(6, y + 1, 9, 1));
    }
    return path;
}

QImage glyph(const QPainterPath &shape, bool selected)
{
    QImage image(kWidth, kHeight, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    if (selected) {
        p.fillPath(shape.translated(0, 1), QColor(0x20, 0x2C, 0x40, 150));
        p.fillPath(shape, Qt::white);
    } else {
        p.fillPath(shape, QColor(0x3C, 0x3C, 0x3C));
    }
    return image;
}

void save(const QImage &image, const char *name)
{
    const QString path = folder + QLatin1Char('/') + QLatin1String(name) + QLatin1String(".png");
    if (!image.save(path, "PNG"))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}
}

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("resources/controls");
    QDir().mkpath(folder);
    save(glyph(iconsGlyph(), false), "IconsView");
    save(glyph(iconsGlyph(), true), "IconsViewPressed");
    save(glyph(listGlyph(), false), "ListView");
    save(glyph(listGlyph(), true), "ListViewPressed");
    return 0;
}
