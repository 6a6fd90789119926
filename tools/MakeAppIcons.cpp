// Draws the application icon that the desktop's launchers show: a window with
// its shade half drawn over a warm light, on a blue tile. It writes the
// scalable picture and the same drawing rendered at each of the usual sizes
// into data/icons (hicolor layout). Run once after changing the artwork; the
// files are committed.
//
//   g++ -std=c++20 -fPIC tools/MakeAppIcons.cpp -o /tmp/make-app-icons \
//       $(pkg-config --cflags --libs Qt6Gui) && \
//   QT_QPA_PLATFORM=offscreen /tmp/make-app-icons data/icons
//
// The drawing is described once, in a 256-unit square, and both the SVG text
// and the PNG renderings are made from that description.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <vector>

namespace {
constexpr const char *kIconName = "com.tessary.Shadebox";
constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

struct Shape {
    enum Kind { Rect, Line, Circle } kind;
    QRectF rect;          // Rect: the box; Circle: the bounding box
    qreal radius = 0;     // Rect: corner radius
    QLineF line;          // Line
    QColor top, bottom;   // fill, as a vertical gradient (equal: plain)
    QColor stroke;        // invalid: none
    qreal strokeWidth = 0;
};

std::vector<Shape> drawing()
{
    std::vector<Shape> shapes;
    // The tile.
    shapes.push_back(
        {Shape::Rect, QRectF(16, 16, 224, 224), 44, {}, QColor("#5aa0e6"), QColor("#1f4f8f"), QColor("#173c6e"), 6});
    // The light behind the window.
    shapes.push_back(
        {Shape::Rect, QRectF(56, 58, 144, 144), 6, {}, QColor("#fff3c4"), QColor("#f2a93b"), QColor("#0f2a4d"), 10});
    // The shade, half drawn, with its slats and its bar.
    shapes.push_back({Shape::Rect, QRectF(61, 63, 134, 70), 0, {}, QColor("#f4f6f9"), QColor("#d5dce5"), {}, 0});
    for (int y = 77; y < 133; y += 14)
        shapes.push_back({Shape::Line, {}, 0, QLineF(61, y, 195, y), {}, {}, QColor("#9aa8ba"), 4});
    shapes.push_back(
        {Shape::Rect, QRectF(50, 128, 156, 14), 5, {}, QColor("#6d7b8f"), QColor("#465365"), QColor("#2c3644"), 3});
    // The cord and its pull.
    shapes.push_back({Shape::Line, {}, 0, QLineF(128, 142, 128, 166), {}, {}, QColor("#2c3644"), 5});
    shapes.push_back(
        {Shape::Circle, QRectF(119, 164, 18, 18), 0, {}, QColor("#6d7b8f"), QColor("#465365"), QColor("#2c3644"), 3});
    return shapes;
}

void paint(QPainter &p, const Shape &s)
{
    if (s.stroke.isValid())
        p.setPen(QPen(s.stroke, s.strokeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    else
        p.setPen(Qt::NoPen);
    if (s.kind == Shape::Line) {
        p.drawLine(s.line);
        return;
    }
    QLinearGradient fill(s.rect.topLeft(), s.rect.bottomLeft());
    fill.setColorAt(0, s.top);
    fill.setColorAt(1, s.bottom);
    p.setBrush(fill);
    if (s.kind == Shape::Circle)
        p.drawEllipse(s.rect);
    else
        p.drawRoundedRect(s.rect, s.radius, s.radius);
}

QString svgShape(const Shape &s, int index)
{
    const QString stroke = s.stroke.isValid()
        ? QStringLiteral(" stroke=\"%1\" stroke-width=\"%2\" stroke-linecap=\"round\" "
                         "stroke-linejoin=\"round\"")
              .arg(s.stroke.name())
              .arg(s.strokeWidth)
        : QString();
    if (s.kind == Shape::Line)
        return QStringLiteral("  <line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\"%5/>\n")
            .arg(s.line.x1())
            .arg(s.line.y1())
            .arg(s.line.x2())
            .arg(s.line.y2())
            .arg(stroke);
    const QString gradient =
        QStringLiteral("  <linearGradient id=\"g%1\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">"
                       "<stop offset=\"0\" stop-color=\"%2\"/><stop offset=\"1\" stop-color=\"%3\"/>"
                       "</linearGradient>\n")
            .arg(index)
            .arg(s.top.name(), s.bottom.name());
    if (s.kind == Shape::Circle)
        return gradient
            + QStringLiteral("  <circle cx=\"%1\" cy=\"%2\" r=\"%3\" fill=\"url(#g%4)\"%5/>\n")
                  .arg(s.rect.center().x())
                  .arg(s.rect.center().y())
                  .arg(s.rect.width() / 2)
                  .arg(index)
                  .arg(stroke);
    return gradient
        + QStringLiteral("  <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"%5\" "
                         "fill=\"url(#g%6)\"%7/>\n")
              .arg(s.rect.x())
              .arg(s.rect.y())
              .arg(s.rect.width())
              .arg(s.rect.height())
              .arg(s.radius)
              .arg(index)
              .arg(stroke);
}

bool writeSvg(const QString &folder)
{
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
                                  "viewBox=\"0 0 256 256\">\n");
    const std::vector<Shape> shapes = drawing();
    for (std::size_t i = 0; i < shapes.size(); ++i)
        text += svgShape(shapes[i], int(i));
    text += QStringLiteral("</svg>\n");
    QDir().mkpath(folder + QStringLiteral("/scalable/apps"));
    QFile file(folder + QStringLiteral("/scalable/apps/%1.svg").arg(QLatin1String(kIconName)));
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) == text.toUtf8().size();
}

bool writePng(const QString &folder, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 256.0, size / 256.0);
    for (const Shape &s : drawing())
        paint(p, s);
    p.end();
    const QString dir = folder + QStringLiteral("/%1x%1/apps").arg(size);
    QDir().mkpath(dir);
    return image.save(dir + QStringLiteral("/%1.png").arg(QLatin1String(kIconName)));
}
}

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-app-icons FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    bool ok = writeSvg(folder);
    for (int size : kSizes)
        ok = writePng(folder, size) && ok;
    return ok ? 0 : 1;
}
