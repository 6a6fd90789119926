#include "platform/graphics/Graphics.h"

#include "platform/core/Exceptions.h"
#include "platform/graphics/TextWidthsAhead.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {
constexpr int kSystemSize = 13;
constexpr int kSmallSystemSize = 11;
constexpr int kOtherFontSize = 12;

QColor qColor(Color c)
{
    return QColor(c.Red, c.Green, c.Blue);
}

// A rounded rectangle as QuickDraw draws one: the corner ovals are
// ovalWidth x ovalHeight, no larger than the rectangle.
QPainterPath roundedRect(const QRectF &r, double ovalWidth, double ovalHeight)
{
    QPainterPath path;
    const double rx = std::clamp(ovalWidth / 2.0, 0.0, r.width() / 2.0);
    const double ry = std::clamp(ovalHeight / 2.0, 0.0, r.height() / 2.0);
    if (rx <= 0 || ry <= 0)
        path.addRect(r);
    else
        path.addRoundedRect(r, rx, ry);
    return path;
}

// The ring between the rectangle and the rectangle inset by the pen. Items of
// one size draw the same rings over and over, and the subtraction costs far
// more than the fill: the last few rings made on this thread are kept (a
// path is no object for several threads at once, as painting it caches its
// conversions in it).
QPainterPath ringOf(const QRect &outer, int ovalWidth, int ovalHeight, int penWidth, int penHeight)
{
    struct Kept {
        QRect Outer;
        int OvalWidth, OvalHeight, PenWidth, PenHeight;
        QPainterPath Ring;
    };
    constexpr std::size_t kMostKept = 8;
    thread_local std::vector<Kept> kept;   // the most recently used last
    const auto found = std::find_if(kept.begin(), kept.end(), [&](const Kept &k) {
        return k.Outer == outer && k.OvalWidth == ovalWidth && k.OvalHeight == ovalHeight && k.PenWidth == penWidth
            && k.PenHeight == penHeight;
    });
    if (found != kept.end()) {
        std::rotate(found, found + 1, kept.end());
        return kept.back().Ring;
    }
    const QRectF o(outer);
    const QRectF inner = o.adjusted(penWidth, penHeight, -penWidth, -penHeight);
    QPainterPath ring = roundedRect(o, ovalWidth, ovalHeight);
    if (inner.width() > 0 && inner.height() > 0)
        ring = ring.subtracted(roundedRect(inner, ovalWidth - 2.0 * penWidth, ovalHeight - 2.0 * penHeight));
    if (kept.size() >= kMostKept)
        kept.erase(kept.begin());
    kept.push_back({outer, ovalWidth, ovalHeight, penWidth, penHeight, ring});
    return ring;
}
}

Graphics::Graphics(QImage &plane) : mDevice(plane), mImage(&plane) {}

Graphics::Graphics(QPaintDevice &device) : mDevice(device) {}

int Graphics::Width() const
{
    return mDevice.width();
}

int Graphics::Height() const
{
    return mDevice.height();
}

Graphics::Batch::Batch(Graphics &g) : mGraphics(g)
{
    if (g.mBatch)
        return;   // an outer batch goes on
    mPainter = std::make_unique<QPainter>();
    if (mPainter->begin(&g.mDevice))
        g.mBatch = mPainter.get();
    else
        mPainter.reset();
}

Graphics::Batch::~Batch()
{
    if (!mPainter)
        return;
    mGraphics.mBatch = nullptr;
    mPainter->end();
}

template <typename Paint>
void Graphics::paint(Paint &&draw)
{
    if (mBatch) {
        mBatch->save();
        draw(*mBatch);
        mBatch->restore();
        return;
    }
    QPainter painter;
    if (!painter.begin(&mDevice))
        return;
    draw(painter);
    painter.end();
}

void Graphics::FillRect(int x, int y, int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    paint([&](QPainter &p) { p.fillRect(QRect(x, y, width, height), qColor(ForeColor)); });
}

void Graphics::DrawRect(int x, int y, int width, int height)
{
    fillOutline(QRect(x, y, width, height), 0, 0);
}

void Graphics::ClearRect(int x, int y, int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    paint([&](QPainter &p) {
        if (mImage) {
            p.fillRect(QRect(x, y, width, height), Qt::white);
        } else {
            p.setCompositionMode(QPainter::CompositionMode_Clear);
            p.fillRect(QRect(x, y, width, height), Qt::transparent);
        }
    });
}

void Graphics::FillRoundRect(int x, int y, int width, int height, int ovalWidth, int ovalHeight)
{
    if (width <= 0 || height <= 0)
        return;
    paint([&](QPainter &p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(roundedRect(QRectF(x, y, width, height), ovalWidth, ovalHeight), qColor(ForeColor));
    });
}

void Graphics::DrawRoundRect(int x, int y, int width, int height, int ovalWidth, int ovalHeight)
{
    fillOutline(QRect(x, y, width, height), ovalWidth, ovalHeight);
}

// The outline is the ring between the rectangle and the rectangle inset by the
// pen, so a thick pen grows inward and never past the rectangle's edge.
void Graphics::fillOutline(const QRect &outer, int ovalWidth, int ovalHeight)
{
    if (outer.width() <= 0 || outer.height() <= 0 || PenWidth <= 0 || PenHeight <= 0)
        return;
    const QPainterPath ring = ringOf(outer, ovalWidth, ovalHeight, PenWidth, PenHeight);
    const bool rounded = ovalWidth > 0 && ovalHeight > 0;
    paint([&](QPainter &p) {
        p.setRenderHint(QPainter::Antialiasing, rounded);
        p.fillPath(ring, qColor(ForeColor));
    });
}

// The pen is stamped at every point of the line (Bresenham), so the drawn pixels
// are the same on every paint device.
void Graphics::DrawLine(int x1, int y1, int x2, int y2)
{
    if (PenWidth <= 0 || PenHeight <= 0)
        return;
    const QColor colour = qColor(ForeColor);
    paint([&](QPainter &p) {
        if (x1 == x2 || y1 == y2) {
            p.fillRect(QRect(std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1) + PenWidth,
                             std::abs(y2 - y1) + PenHeight),
                       colour);
            return;
        }
        const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
        const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
        int err = dx + dy, x = x1, y = y1;
        for (;;) {
            p.fillRect(QRect(x, y, PenWidth, PenHeight), colour);
            if (x == x2 && y == y2)
                break;
            const int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y += sy;
            }
        }
    });
}

void Graphics::DrawPicture(const PictureRef &picture, int x, int y)
{
    if (!picture)
        throw NilObjectException();
    DrawPicture(picture, x, y, picture->Width(), picture->Height(), 0, 0, picture->Width(), picture->Height());
}

void Graphics::DrawPicture(const PictureRef &picture, int x, int y, int destWidth, int destHeight)
{
    if (!picture)
        throw NilObjectException();
    DrawPicture(picture, x, y, destWidth, destHeight, 0, 0, picture->Width(), picture->Height());
}

void Graphics::DrawPicture(const PictureRef &picture, int x, int y, int destWidth, int destHeight, int sourceX,
                           int sourceY, int sourceWidth, int sourceHeight)
{
    if (!picture)
        throw NilObjectException();
    if (destWidth <= 0 || destHeight <= 0 || sourceWidth <= 0 || sourceHeight <= 0)
        return;
    const QRect source(sourceX, sourceY, sourceWidth, sourceHeight);
    const QRect target(x, y, destWidth, destHeight);
    const bool opaqueInside = !picture->HasMask() && picture->Plane().rect().contains(source);
    // An opaque picture drawn over the whole of a plane of its own size and
    // format leaves that plane a copy of it: the plane shares its pixels
    // instead, until either is drawn into.
    const QImage &plane = std::as_const(*picture).Plane();
    if (mImage && opaqueInside && source == plane.rect() && target == mImage->rect() && target == source
        && plane.format() == mImage->format()) {
        *mImage = plane;
        return;
    }
    // The source is copied out first, so a picture may be drawn into itself; a
    // whole plane is only shared (this context's painter takes a copy of the
    // target before it writes), unless a batch's painter holds that plane.
    const bool whole = source == plane.rect() && !(mBatch && mImage && mImage->cacheKey() == plane.cacheKey());
    const QImage image = !opaqueInside ? picture->CompositeImage(source) : whole ? plane : plane.copy(source);
    paint([&](QPainter &p) { p.drawImage(target, image); });
}

QFont Graphics::ResolveFont(const QString &name, int size, bool bold, bool italic, bool underline)
{
    const bool system = name.isEmpty() || name == QLatin1String("System");
    const bool smallSystem = name == QLatin1String("SmallSystem");
    // The system fonts are the application's family (the desktop's, unless
    // the application was given another) at the program's own sizes.
    QFont font = !(system || smallSystem)        ? QFont(name)
        : QGuiApplication::instance() != nullptr ? QGuiApplication::font()
                                                 : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    int pixels = size;
    if (pixels <= 0)
        pixels = system ? kSystemSize : smallSystem ? kSmallSystemSize : kOtherFontSize;
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    return font;
}

namespace {
const TextWidthsAhead::Face *keptFace(const Graphics &g)
{
    return TextWidthsAhead::KeptFace(g.TextFont, g.TextSize, g.Bold, g.Italic, g.Underline, &Graphics::ResolveFont);
}
}

void Graphics::LoadFont(const QString &name, int size, bool bold)
{
    const QFontMetricsF metrics(ResolveFont(name, size, bold, false, false));
    metrics.horizontalAdvance(QStringLiteral("x"));
}

QFont Graphics::CurrentFont() const
{
    if (const TextWidthsAhead::Face *kept = keptFace(*this))
        return kept->Font;
    return ResolveFont(TextFont, TextSize, Bold, Italic, Underline);
}

double Graphics::StringWidth(const QString &text) const
{
    const QFont font = CurrentFont();
    if (const std::optional<double> ahead = TextWidthsAhead::Take(font, text))
        return *ahead;
    return TextWidthsAhead::Measure(font, text);
}

TwoLineText Graphics::TwoLines(const QString &text, int limit, int margin) const
{
    const QFont font = CurrentFont();
    if (std::optional<TwoLineText> ahead = TextWidthsAhead::TakeTwoLines(font, text, limit, margin))
        return std::move(*ahead);
    return TwoLineText::Fit(font, text, limit, margin);
}

int Graphics::TextHeight() const
{
    if (const TextWidthsAhead::Face *kept = keptFace(*this))
        return kept->LineSpacing;
    return QFontMetrics(CurrentFont()).lineSpacing();
}

int Graphics::TextAscent() const
{
    if (const TextWidthsAhead::Face *kept = keptFace(*this))
        return kept->Ascent;
    return QFontMetrics(CurrentFont()).ascent();
}

int Graphics::StringHeight(const QString &text, int wrapWidth) const
{
    return int(layoutLines(text, wrapWidth, false).size()) * TextHeight();
}

QStringList Graphics::layoutLines(const QString &text, int wrapWidth, bool condense) const
{
    QString normalised = text;
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QFont font = CurrentFont();
    if (condense && wrapWidth > 0) {
        normalised.replace(QLatin1Char('\n'), QLatin1Char(' '));
        return {QFontMetricsF(font).elidedText(normalised, Qt::ElideRight, wrapWidth)};
    }
    const QStringList paragraphs = normalised.split(QLatin1Char('\n'));
    if (wrapWidth <= 0)
        return paragraphs;

    QStringList lines;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (const QString &paragraph : paragraphs) {
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        int count = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine(), ++count) {
            line.setLineWidth(wrapWidth);
            lines << paragraph.mid(line.textStart(), line.textLength());
        }
        layout.endLayout();
        if (count == 0)
            lines << QString();
    }
    return lines;
}

void Graphics::DrawString(const QString &text, int x, int y, int wrapWidth, bool condense)
{
    const QStringList lines = layoutLines(text, wrapWidth, condense);
    const int lineHeight = TextHeight();
    const QFont font = CurrentFont();
    paint([&](QPainter &p) {
        p.setFont(font);
        p.setPen(qColor(ForeColor));
        for (int i = 0; i < lines.size(); ++i)
            p.drawText(QPointF(x, y + i * lineHeight), lines[i]);
    });
}
