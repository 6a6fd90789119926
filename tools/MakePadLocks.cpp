// Draws the two padlock pictures of the password windows into resources: the
// closed padlock (the launch prompt, and the setting sheet's second step) and
// the open one (the setting sheet's first step). Run once after changing the
// artwork; the PNGs are committed.
//
//   g++ -std=c++20 -fPIC tools/MakePadLocks.cpp -o /tmp/make-padlocks \
//       $(pkg-config --cflags --libs Qt6Gui) && \
//   QT_QPA_PLATFORM=offscreen /tmp/make-padlocks resources
//
// Each picture is 64 x 64 with an alpha channel, which becomes its mask: a
// brass body with a keyhole under a steel shackle, on nothing.
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {
constexpr int kSize = 64;
const QRectF kBody(12, 28, 40, 31);

// The shackle as a thick U standing on the body; open, it rises and swings
// its free leg clear of the body.
void drawShackle(QPainter &p, bool open)
{
    QPainterPath path;
    const qreal lift = open ? 7 : 0;
    const qreal left = 20;
    const qreal right = 44;
    path.moveTo(right, kBody.top() + 2);
    path.lineTo(right, 22 - lift);
    path.arcTo(QRectF(left, 12 - lift, right - left, 20), 0, 180);
    path.lineTo(left, open ? 26 - lift : kBody.top() + 2);
    QLinearGradient steel(left, 0, right, 0);
    steel.setColorAt(0, QColor(120, 126, 136));
    steel.setColorAt(0.45, QColor(226, 230, 236));
    steel.setColorAt(1, QColor(110, 116, 126));
    p.setPen(QPen(QColor(70, 74, 82), 8.5, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    p.drawPath(path);
    p.setPen(QPen(QBrush(steel), 6, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    p.drawPath(path);
}

void drawBody(QPainter &p)
{
    QLinearGradient brass(0, kBody.top(), 0, kBody.bottom());
    brass.setColorAt(0, QColor(250, 216, 120));
    brass.setColorAt(0.5, QColor(222, 170, 58));
    brass.setColorAt(1, QColor(168, 118, 30));
    p.setPen(QPen(QColor(110, 76, 16), 1.5));
    p.setBrush(brass);
    p.drawRoundedRect(kBody, 6, 6);

    // A highlight along the top edge, then the keyhole.
    p.setPen(QPen(QColor(255, 244, 200, 180), 1.5));
    p.drawLine(QPointF(kBody.left() + 6, kBody.top() + 3), QPointF(kBody.right() - 6, kBody.top() + 3));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 40, 10));
    p.drawEllipse(QPointF(32, 40), 4, 4);
    QPainterPath slot;
    slot.moveTo(30, 42);
    slot.lineTo(34, 42);
    slot.lineTo(35, 51);
    slot.lineTo(29, 51);
    slot.closeSubpath();
    p.drawPath(slot);
}

QImage padlock(bool open)
{
    QImage image(kSize, kSize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    drawShackle(p, open);
    drawBody(p);
    return image;
}
}

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s RESOURCES-FOLDER\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const bool ok = padlock(false).save(folder + QStringLiteral("/closedPadLockIcon.png"))
        && padlock(true).save(folder + QStringLiteral("/openedPadLockIcon.png"));
    return ok ? 0 : 1;
}
