// Draws the globe that stands for an item whose model gives no picture, into
// resources/items/Globe.png (its transparency is its mask). Run once after
// changing the artwork; the PNG is committed.
//
//   g++ -std=c++20 -fPIC tools/MakeGlobe.cpp -o /tmp/make-globe \
//       $(pkg-config --cflags --libs Qt6Gui) && \
//   QT_QPA_PLATFORM=offscreen /tmp/make-globe resources
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s resources-folder\n", argv[0]);
        return 2;
    }
    constexpr int size = 128;
    const QPointF centre(size / 2.0, size / 2.0);
    const double radius = 60;
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // The sea, lit from the upper left.
    QRadialGradient sea(centre - QPointF(22, 24), radius * 1.5);
    sea.setColorAt(0, QColor(120, 190, 250));
    sea.setColorAt(0.6, QColor(40, 110, 200));
    sea.setColorAt(1, QColor(15, 50, 120));
    p.setPen(QPen(QColor(15, 45, 100), 2));
    p.setBrush(sea);
    p.drawEllipse(centre, radius, radius);

    // Meridians and parallels.
    QPainterPath globe;
    globe.addEllipse(centre, radius - 1, radius - 1);
    p.setClipPath(globe);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(225, 240, 255, 170), 1.6));
    for (double w : {0.0, 0.45, 0.8})
        p.drawEllipse(centre, radius * w, radius);
    for (double y : {-0.7, -0.38, 0.0, 0.38, 0.7}) {
        const double half = radius * std::sqrt(1 - y * y);
        p.drawLine(QPointF(centre.x() - half, centre.y() + y * radius),
                   QPointF(centre.x() + half, centre.y() + y * radius));
    }
    p.end();

    const QString file = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/items/Globe.png");
    if (!image.save(file)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        return 1;
    }
    return 0;
}
