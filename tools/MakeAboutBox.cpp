// Draws the about window's background picture and its mask into resources.
// Run once after changing the artwork; the PNGs are committed.
//
//   g++ -std=c++20 -fPIC tools/MakeAboutBox.cpp -o /tmp/make-about-box \
//       $(pkg-config --cflags --libs Qt6Gui) && \
//   QT_QPA_PLATFORM=offscreen /tmp/make-about-box resources
//
// The picture is opaque; its shape comes from the mask (black opaque, white
// transparent): a rounded panel of 398 x 300 with a soft shadow below it.
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cstdio>

namespace {
constexpr int kWidth = 398;
constexpr int kHeight = 300;
const QRectF kPanel(6, 4, kWidth - 12, kHeight - 14);

QPainterPath panel()
{
    QPainterPath path;
    path.addRoundedRect(kPanel, 18, 18);
    return path;
}

QImage picture()
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(QColor(40, 44, 52));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient body(0, kPanel.top(), 0, kPanel.bottom());
    body.setColorAt(0, QColor(252, 252, 253));
    body.setColorAt(1, QColor(226, 230, 236));
    p.fillPath(panel(), body);

    // A band of dusk across the top: the shade that hides things.
    p.save();
    p.setClipPath(panel());
    QLinearGradient dusk(0, kPanel.top(), 0, kPanel.top() + 92);
    dusk.setColorAt(0, QColor(52, 62, 96));
    dusk.setColorAt(1, QColor(104, 122, 170));
    p.fillRect(QRectF(kPanel.left(), kPanel.top(), kPanel.width(), 92), dusk);
    p.restore();
    QRadialGradient moon(QPointF(330, 44), 26);
    moon.setColorAt(0, QColor(255, 248, 220));
    moon.setColorAt(0.8, QColor(255, 240, 200, 220));
    moon.setColorAt(1, QColor(255, 240, 200, 0));
    p.setBrush(moon);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(330, 44), 26, 26);
    p.setPen(QPen(QColor(160, 168, 182), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(panel());
    return image;
}

QImage mask()
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The shadow: a grey, partly opaque edge below and around the panel.
    for (int i = 6; i >= 1; --i) {
        QPainterPath shadow;
        shadow.addRoundedRect(kPanel.adjusted(-i * 0.8, -i * 0.4, i * 0.8, i * 1.4), 18 + i, 18 + i);
        const int grey = 255 - (7 - i) * 12;
        p.fillPath(shadow, QColor(grey, grey, grey));
    }
    p.fillPath(panel(), Qt::black);
    return image;
}
}

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("resources");
    if (!picture().save(folder + QStringLiteral("/TessaryAboutBox.png"), "PNG")
        || !mask().save(folder + QStringLiteral("/TessaryAboutBoxMask.png"), "PNG")) {
        std::fprintf(stderr, "cannot write the pictures into %s\n", qPrintable(folder));
        return 1;
    }
    return 0;
}
