#pragma once

#include "platform/graphics/Picture.h"
#include "platform/ui/RectControl.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <vector>

// Drives a control's real widget through Qt's event functions, and takes its
// picture as it paints.
namespace ControlEvents {

// The event goes to the widget that lies at the point (a child of the control's
// widget where it has one, as a list's rows or heading), as the window system
// delivers it. A move with Qt::NoButton is a move with no button held.
inline void sendMouse(RectControl &control, QEvent::Type type, int x, int y, Qt::MouseButton button = Qt::LeftButton,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget &top = control.Widget();
    QWidget *target = top.childAt(x, y);
    if (!target)
        target = &top;
    const QPointF local = target->mapFrom(&top, QPointF(x, y));
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, local, target->mapToGlobal(local), type == QEvent::MouseMove ? Qt::NoButton : button, held,
                      modifiers);
    QCoreApplication::sendEvent(target, &event);
}

inline void press(RectControl &c, int x, int y)
{
    sendMouse(c, QEvent::MouseButtonPress, x, y);
}
inline void drag(RectControl &c, int x, int y)
{
    sendMouse(c, QEvent::MouseMove, x, y);
}
inline void hover(RectControl &c, int x, int y)
{
    sendMouse(c, QEvent::MouseMove, x, y, Qt::NoButton);
}
inline void release(RectControl &c, int x, int y)
{
    sendMouse(c, QEvent::MouseButtonRelease, x, y);
}
inline void click(RectControl &c, int x, int y)
{
    press(c, x, y);
    release(c, x, y);
}

inline bool key(RectControl &c, int qtKey, const QString &text = {}, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent event(QEvent::KeyPress, qtKey, modifiers, text);
    QCoreApplication::sendEvent(&c.Widget(), &event);
    return event.isAccepted();
}

// What the control paints, over a transparent background.
inline QImage snapshot(RectControl &c)
{
    QWidget &w = c.Widget();
    QImage image(w.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    w.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// A sheet of labelled pictures written as one PNG into the folder that
// SHADEBOX_CONTROLS_PNG names, so that the looks can be checked by eye.
class Sheet {
public:
    void Add(const QString &label, const QImage &image) { mRows.push_back({label, image}); }
    void Add(const QString &label, const PictureRef &picture) { Add(label, picture->ToQImage()); }

    void WriteIfAsked(const QString &name) const
    {
        const QString folder = qEnvironmentVariable("SHADEBOX_CONTROLS_PNG");
        if (folder.isEmpty() || mRows.empty())
            return;
        constexpr int scale = 3, labelWidth = 260, rowGap = 8;
        int width = 0, height = rowGap;
        for (const auto &row : mRows) {
            width = std::max(width, labelWidth + row.image.width() * scale);
            height += row.image.height() * scale + rowGap;
        }
        QImage sheet(width + rowGap, height, QImage::Format_ARGB32);
        sheet.fill(QColor(0xF4, 0xF4, 0xF4));
        QPainter p(&sheet);
        int y = rowGap;
        for (const auto &row : mRows) {
            p.setPen(Qt::black);
            p.drawText(QRect(4, y, labelWidth - 8, row.image.height() * scale), Qt::AlignVCenter, row.label);
            p.drawImage(QRect(labelWidth, y, row.image.width() * scale, row.image.height() * scale), row.image);
            y += row.image.height() * scale + rowGap;
        }
        p.end();
        QDir().mkpath(folder);
        sheet.save(QDir(folder).filePath(name + QStringLiteral(".png")));
    }

private:
    struct Row {
        QString label;
        QImage image;
    };
    std::vector<Row> mRows;
};

}   // namespace ControlEvents
