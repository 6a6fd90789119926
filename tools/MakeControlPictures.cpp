// Draws the template pictures of the skinned controls into resources/controls.
// Run once after changing the artwork; the PNGs are committed.
//
//   g++ -std=c++20 -fPIC tools/MakeControlPictures.cpp -o /tmp/make-control-pictures \
//       $(pkg-config --cflags --libs Qt6Gui) && \
//   QT_QPA_PLATFORM=offscreen /tmp/make-control-pictures resources/controls
//
// Templates are opaque; their shape comes from the mask pictures (black opaque,
// white transparent). Arrows carry their own transparency. Sizes: metal, glass
// and solid metal buttons 32 x 22, toolbar buttons 32 x 24 (a border of at most
// 16 pixels on either side); two-segment switches 52 wide (segments split at
// x = 26), 22 high plain and 24 high in the toolbar, with pressed pictures of
// 26 x 24 for the toolbar skin.
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QDir>
#include <cstdio>

namespace {
QString folder;

void save(const QImage &image, const char *name)
{
    const QString path = folder + QLatin1Char('/') + QLatin1String(name) + QLatin1String(".png");
    if (!image.save(path, "PNG"))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

QPainterPath rounded(QRectF rect, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// White everywhere, the rounded shape black: the mask of a template.
QImage mask(int w, int h, qreal radius)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(rounded(QRectF(0, 0, w, h), radius), Qt::black);
    return image;
}

// The face inside its one-pixel outline.
QPainterPath inner(int w, int h, qreal radius)
{
    return rounded(QRectF(1, 1, w - 2, h - 2), radius - 1);
}

// A face: the picture in the outline's colour out to its edges, the face's
// gradient inside the outline. Where the mask's rounded corners let part of a
// pixel through, that part is outline, so no speck of the lighter face shows
// at the corners, at any scale.
QImage face(int w, int h, qreal radius, QColor top, QColor bottom, QColor border, bool brushed = false)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(border);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 0, h);
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    const QPainterPath shape = inner(w, h, radius);
    p.fillPath(shape, gradient);
    if (brushed) {
        p.setClipPath(shape);
        p.setRenderHint(QPainter::Antialiasing, false);
        for (int y = 1; y < h; y += 2) {
            p.setPen(QColor(255, 255, 255, 40));
            p.drawLine(0, y, w, y);
        }
    }
    return image;
}

void fillSegment(QImage &image, int x, int w, qreal radius, QColor top, QColor bottom, QColor)
{
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipRect(x, 0, w, image.height());
    QLinearGradient gradient(0, 0, 0, image.height());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    p.fillPath(inner(image.width(), image.height(), radius), gradient);
}

void divider(QImage &image, int x, QColor colour)
{
    QPainter p(&image);
    p.setPen(colour);
    p.drawLine(x, 1, x, image.height() - 2);
}

QImage arrow(QColor colour)
{
    QImage image(12, 8, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.moveTo(2, 1.5);
    path.lineTo(10, 1.5);
    path.lineTo(6, 6.5);
    path.closeSubpath();
    p.fillPath(path, colour);
    return image;
}

void pushButtons()
{
    save(face(32, 22, 4, QColor(0xEE, 0xEE, 0xEE), QColor(0xB4, 0xB4, 0xB4), QColor(0x6E, 0x6E, 0x6E), true),
         "MetalButtonTemplate");
    save(face(32, 22, 4, QColor(0x98, 0x98, 0x98), QColor(0xC4, 0xC4, 0xC4), QColor(0x4A, 0x4A, 0x4A), true),
         "MetalButtonPressedTemplate");
    save(mask(32, 22, 4), "MetalButtonTemplateMask");

    const QColor glassBorder(0x4F, 0x74, 0xA0);
    QImage glass = face(32, 22, 10, QColor(0xE4, 0xF0, 0xFC), QColor(0x94, 0xBE, 0xEC), glassBorder);
    {
        QPainter p(&glass);
        p.fillRect(QRect(4, 2, 24, 8), QColor(255, 255, 255, 90));
    }
    save(glass, "GlassButtonTemplate");
    QImage glassPressed = face(32, 22, 10, QColor(0x6E, 0x98, 0xCE), QColor(0x4C, 0x7A, 0xBA), glassBorder);
    save(glassPressed, "GlassButtonPressedTemplate");
    // With the arrow, the pressed look sets the 16-pixel arrow part apart.
    divider(glassPressed, 32 - 16, QColor(0xB8, 0xD2, 0xF0));
    save(glassPressed, "GlassButtonMenuPressedTemplate");
    save(mask(32, 22, 10), "GlassButtonTemplateMask");

    save(face(32, 22, 3, QColor(0xCC, 0xCC, 0xCC), QColor(0xC4, 0xC4, 0xC4), QColor(0x78, 0x78, 0x78)),
         "SolidMetalButtonTemplate");
    save(face(32, 22, 3, QColor(0x8E, 0x8E, 0x8E), QColor(0x9C, 0x9C, 0x9C), QColor(0x50, 0x50, 0x50)),
         "SolidMetalButtonPressedTemplate");
    save(mask(32, 22, 3), "SolidMetalButtonTemplateMask");

    save(face(32, 24, 5, QColor(0xFE, 0xFE, 0xFE), QColor(0xDE, 0xDE, 0xDE), QColor(0x8C, 0x8C, 0x8C)),
         "ToolbarButtonTemplate");
    save(face(32, 24, 5, QColor(0xB4, 0xB4, 0xB4), QColor(0xCC, 0xCC, 0xCC), QColor(0x62, 0x62, 0x62)),
         "ToolbarButtonPressedTemplate");
    save(mask(32, 24, 5), "ToolbarButtonTemplateMask");

    save(arrow(QColor(0x30, 0x30, 0x30)), "MetalMenuArrow");
    save(arrow(QColor(0x1A, 0x36, 0x62)), "GlassMenuArrow");
}

void switches()
{
    const QColor plainBorder(0x6E, 0x6E, 0x6E), plainSelTop(0x9C, 0xC0, 0xEA), plainSelBottom(0x5E, 0x8E, 0xCC);
    QImage plain = face(52, 22, 4, QColor(0xEE, 0xEE, 0xEE), QColor(0xB4, 0xB4, 0xB4), plainBorder, true);
    divider(plain, 26, plainBorder);
    save(plain, "DoubleButton");
    QImage plainLeft = plain;
    fillSegment(plainLeft, 0, 26, 4, plainSelTop, plainSelBottom, plainBorder);
    divider(plainLeft, 26, plainBorder);
    save(plainLeft, "DoubleButtonActiveLeft");
    QImage plainRight = plain;
    fillSegment(plainRight, 26, 26, 4, plainSelTop, plainSelBottom, plainBorder);
    divider(plainRight, 26, plainBorder);
    save(plainRight, "DoubleButtonActiveRight");
    save(mask(52, 22, 4), "DoubleButtonMask");

    const QColor border(0x8C, 0x8C, 0x8C), selTop(0x7E, 0x90, 0xAA), selBottom(0x56, 0x6A, 0x88);
    QImage toolbar = face(52, 24, 5, QColor(0xFE, 0xFE, 0xFE), QColor(0xDE, 0xDE, 0xDE), border);
    divider(toolbar, 26, border);
    save(toolbar, "DoubleToolbarButton");
    QImage left = toolbar;
    fillSegment(left, 0, 26, 5, selTop, selBottom, border);
    divider(left, 26, border);
    save(left, "DoubleToolbarButtonActiveLeft");
    QImage right = toolbar;
    fillSegment(right, 26, 26, 5, selTop, selBottom, border);
    divider(right, 26, border);
    save(right, "DoubleToolbarButtonActiveRight");
    save(mask(52, 24, 5), "DoubleToolbarButtonMask");

    // The pressed segments: the button pressed in, cut at the split.
    QImage pressed = face(52, 24, 5, QColor(0xB0, 0xB0, 0xB0), QColor(0xC8, 0xC8, 0xC8), QColor(0x62, 0x62, 0x62));
    divider(pressed, 26, QColor(0x62, 0x62, 0x62));
    save(pressed.copy(0, 0, 26, 24), "DoubleToolbarButtonPressedLeft");
    save(pressed.copy(26, 0, 26, 24), "DoubleToolbarButtonPressedRight");
}
}

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("resources/controls");
    QDir().mkpath(folder);
    pushButtons();
    switches();
    return 0;
}
