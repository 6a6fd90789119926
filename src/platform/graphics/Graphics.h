#pragma once

#include "platform/core/Color.h"
#include "platform/graphics/Picture.h"
#include "platform/graphics/TwoLineText.h"

#include <QFont>
#include <QString>
#include <QStringList>
#include <memory>

class QImage;
class QPaintDevice;
class QPainter;

// A drawing context: the pen, fill and text settings and the drawing
// operations, on a plane of a picture or on a widget while it paints.
//
// Coordinates are whole pixels from the top-left corner. Shapes are filled
// pixel-exact (rectangles cover x .. x + width - 1); outlines and lines are
// drawn with a pen PenWidth x PenHeight pixels that hangs right of and below
// the point it is drawn at, and outlines stay inside their rectangle. Texts are
// drawn with their baseline at the given y.
class Graphics {
public:
    // A context on one plane of a picture; its pixels stay readable.
    explicit Graphics(QImage &plane);
    // A context on any paint device, such as a widget during its paint event.
    explicit Graphics(QPaintDevice &device);

    int Width() const;
    int Height() const;

    // The settings a new context starts with.
    Color ForeColor = Color::FromRGB(0, 0, 0);
    int PenWidth = 1;
    int PenHeight = 1;
    // "System" and "SmallSystem" are the desktop's standard font, at 13 and 11
    // pixels; TextSize 0 is that default size (12 for any other font).
    QString TextFont = QStringLiteral("System");
    int TextSize = 0;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;

    void FillRect(int x, int y, int width, int height);
    void DrawRect(int x, int y, int width, int height);
    // Erases the rectangle: white on a picture, transparent on a widget.
    void ClearRect(int x, int y, int width, int height);
    // Rounded rectangles with corner ovals ovalWidth x ovalHeight.
    void FillRoundRect(int x, int y, int width, int height, int ovalWidth, int ovalHeight);
    void DrawRoundRect(int x, int y, int width, int height, int ovalWidth, int ovalHeight);
    // A line from one point to the other, both points included.
    void DrawLine(int x1, int y1, int x2, int y2);

    // Draws the picture through its mask: at its own size; scaled to
    // destWidth x destHeight; or the source rectangle of it scaled into the
    // destination (parts of the source rectangle outside the picture draw
    // nothing). Scaling picks the nearest pixel. A nil picture raises
    // NilObjectException.
    void DrawPicture(const PictureRef &picture, int x, int y);
    void DrawPicture(const PictureRef &picture, int x, int y, int destWidth, int destHeight);
    void DrawPicture(const PictureRef &picture, int x, int y, int destWidth, int destHeight, int sourceX, int sourceY,
                     int sourceWidth, int sourceHeight);

    // Draws the text with its first baseline at y. A wrap width of 0 keeps each
    // line of the text whole; a positive one wraps the lines at that width
    // (between words where possible); with condense the text stays on one line
    // and is shortened with an ellipsis to fit the wrap width.
    void DrawString(const QString &text, int x, int y, int wrapWidth = 0, bool condense = false);

    double StringWidth(const QString &text) const;
    // The text set on at most two lines of that width (TwoLineText).
    TwoLineText TwoLines(const QString &text, int limit, int margin) const;
    // The height of the text as DrawString lays it out at that wrap width.
    int StringHeight(const QString &text, int wrapWidth) const;
    int TextHeight() const;
    int TextAscent() const;

    // While one lives, every drawing of the context goes through one painter:
    // much faster for the many small drawings of a paint handler. A picture
    // drawn into under a batch is to be read or drawn elsewhere only once the
    // batch has gone.
    class Batch {
    public:
        explicit Batch(Graphics &g);
        ~Batch();
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;

    private:
        Graphics &mGraphics;
        std::unique_ptr<QPainter> mPainter;
    };

    // For the platform: the font that the text settings stand for.
    QFont CurrentFont() const;
    static QFont ResolveFont(const QString &name, int size, bool bold, bool italic, bool underline);
    // Loads the font of these settings on this thread, so that the first
    // text measured or drawn in it does not wait for its files.
    static void LoadFont(const QString &name, int size, bool bold);

private:
    template <typename Paint>
    void paint(Paint &&draw);
    QStringList layoutLines(const QString &text, int wrapWidth, bool condense) const;
    void fillOutline(const QRect &outer, int ovalWidth, int ovalHeight);

    QPaintDevice &mDevice;
    QImage *mImage = nullptr;
    QPainter *mBatch = nullptr;
};
