// Draws the pictures of the preferences window's pane buttons and their masks
// into resources. Run once after changing the artwork; the PNGs are committed.
//
//   g++ -std=c++20 -fPIC tools/MakePrefsIcons.cpp -o /tmp/make-prefs-icons \
//       $(pkg-config --cflags --libs Qt6Gui) && \
//   QT_QPA_PLATFORM=offscreen /tmp/make-prefs-icons resources
//
// Each icon is 32 x 32 and opaque; its mask (black opaque, white transparent)
// gives its shape: "General" a panel of three switches, "Updates" a globe
// with a circling arrow.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <functional>

namespace {
constexpr int kSize = 32;

QPainterPath generalShape()
{
    QPainterPath path;
    path.addRoundedRect(QRectF(2, 3, 28, 26), 5, 5);
    return path;
}

void drawGeneral(QPainter &p)
{
    QLinearGradient body(0, 3, 0, 29);
    body.setColorAt(0, QColor(236, 238, 242));
    body.setColorAt(1, QColor(190, 196, 206));
    p.fillPath(generalShape(), body);
    p.setPen(QPen(QColor(96, 104, 118), 1.2));
    p.drawPath(generalShape());
    const QColor on(62, 140, 222);
    const QColor off(150, 156, 166);
    const bool states[3] = {true, false, true};
    for (int i = 0; i < 3; ++i) {
        const qreal y = 8 + i * 7.5;
        p.setPen(Qt::NoPen);
        p.setBrush(states[i] ? on : off);
        p.drawRoundedRect(QRectF(14, y - 2.5, 12, 5), 2.5, 2.5);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(states[i] ? 23.5 : 16.5, y), 2.2, 2.2);
        p.setBrush(QColor(70, 76, 88));
        p.drawRect(QRectF(6, y - 1, 6, 2));
    }
}

QPainterPath updatesShape()
{
    QPainterPath path;
    path.addEllipse(QRectF(2, 2, 28, 28));
    return path;
}

void drawUpdates(QPainter &p)
{
    QRadialGradient globe(QPointF(12, 11), 20);
    globe.setColorAt(0, QColor(140, 200, 255));
    globe.setColorAt(1, QColor(30, 96, 190));
    p.fillPath(updatesShape(), globe);
    p.setPen(QPen(QColor(230, 242, 255, 200), 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(10, 3, 12, 26));
    p.drawLine(QPointF(3, 16), QPointF(29, 16));
    // The circling arrow of a refresh.
    QPen arrow(Qt::white, 2.6);
    arrow.setCapStyle(Qt::RoundCap);
    p.setPen(arrow);
    p.drawArc(QRectF(8, 8, 16, 16), 30 * 16, 280 * 16);
    QPainterPath head;
    head.moveTo(23.5, 6.5);
    head.lineTo(25.5, 13.5);
    head.lineTo(18.5, 12);
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.fillPath(head, Qt::white);
}

void save(const QString &folder, const QString &name, const std::function<void(QPainter &)> &draw,
          const QPainterPath &shape)
{
    QImage icon(kSize, kSize, QImage::Format_RGB32);
    icon.fill(Qt::white);
    {
        QPainter p(&icon);
        p.setRenderHint(QPainter::Antialiasing);
        draw(p);
    }
    QImage mask(kSize, kSize, QImage::Format_RGB32);
    mask.fill(Qt::white);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(shape, Qt::black);
    }
    icon.save(folder + QStringLiteral("/") + name.section(QLatin1Char('|'), 0, 0) + QStringLiteral(".png"));
    mask.save(folder + QStringLiteral("/") + name.section(QLatin1Char('|'), 1, 1) + QStringLiteral(".png"));
}
}

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s resources-folder\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    save(folder, QStringLiteral("GeneralPreferences|GeneralPreferencesMask"), drawGeneral, generalShape());
    save(folder, QStringLiteral("PrefsVCIcon|PrefsVCMask"), drawUpdates, updatesShape());
    return 0;
}
