#pragma once

#include "folders/DragObjectInterface.h"
#include "platform/core/Dictionary.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Picture.h"
#include "platform/ui/RectControl.h"
#include "support/ControlEvents.h"
#include "views/icons/DraggableObject.h"

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>
#include <memory>
#include <vector>

// A model behind a view item, with what the list view reads of a managed item:
// its name, the row texts "Name" and "Status", the sort keys 0 (name) and 1
// (1 visible, 0 hidden), its icons and its removal veto.
class RowModel : public DragObjectInterface {
public:
    RowModel(QString name, bool visible) : mName(std::move(name)), mVisible(visible) {}

    QString mName;
    bool mVisible;
    bool Veto = false;
    int Opened = 0;
    bool WithStatus = true;
    int ListDataReads = 0;
    int SortDataReads = 0;
    PictureRef Big = solid(32, 32);
    PictureRef Small = solid(16, 16);

    static PictureRef solid(int w, int h)
    {
        PictureRef p = Picture::Create(w, h);
        p->Graphics().ForeColor = Color::FromRGB(255, 0, 0);
        p->Graphics().FillRect(0, 0, w, h);
        return p;
    }

    QString Name() override { return mName; }
    DictionaryRef DragData() override { return nullptr; }
    PictureRef Picture(int, int) override { return Big; }
    void SetName(const QString &) override {}
    void SetPicture(const PictureRef &) override {}
    void SetDragData(const DictionaryRef &) override {}
    Variant SortData(int index) override
    {
        ++SortDataReads;
        if (index == 0)
            return mName;
        if (index == 1)
            return mVisible ? 1 : 0;
        return {};
    }
    DictionaryRef toDictionary() override { return NewDictionary(); }
    bool CancelRemove(ViewItem *) override { return Veto; }
    void OpenKey(ViewItem *) override { ++Opened; }
    DictionaryRef ListData() override
    {
        ++ListDataReads;
        DictionaryRef d = NewDictionary();
        d->SetValue(QStringLiteral("Name"), mName);
        if (WithStatus)
            d->SetValue(QStringLiteral("Status"), mVisible ? QStringLiteral("Visible") : QStringLiteral("Invisible"));
        return d;
    }
    int SortIndex(const QString &label) override { return label == QLatin1String("Status") ? 1 : 0; }
    PictureRef SmallIcon() override { return Small; }
    PictureRef BigIcon() override { return Big; }
    void DoubleClick(ViewItem *) override { ++Opened; }
    bool Visible() override { return mVisible; }
};

// A view item over a fake model; its stored form is its name under "kName".
class RowItem : public DraggableObject {
public:
    explicit RowItem(std::shared_ptr<RowModel> model) : DraggableObject(model), Model(std::move(model)) {}
    std::shared_ptr<RowModel> Model;
    void UpdateImage() override {}
    DictionaryRef toDictionary(bool) override
    {
        DictionaryRef d = NewDictionary();
        d->SetValue(QStringLiteral("kName"), Name());
        return d;
    }
};

inline std::shared_ptr<RowItem> makeItem(const QString &name, bool visible = true)
{
    return std::make_shared<RowItem>(std::make_shared<RowModel>(name, visible));
}

// Mouse events at a point of the list (heading included).
namespace ListEvents {
inline void mouse(RectControl &list, QEvent::Type type, int x, int y, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    ControlEvents::sendMouse(list, type, x, y, Qt::LeftButton, modifiers);
}
inline void press(RectControl &l, int x, int y)
{
    ControlEvents::press(l, x, y);
}
inline void drag(RectControl &l, int x, int y)
{
    ControlEvents::drag(l, x, y);
}
inline void release(RectControl &l, int x, int y)
{
    ControlEvents::release(l, x, y);
}
inline void move(RectControl &l, int x, int y)
{
    ControlEvents::hover(l, x, y);
}
inline void click(RectControl &l, int x, int y)
{
    ControlEvents::click(l, x, y);
}
}

// Pixels of a cell painted on its own.
inline QImage cellImage(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

inline bool sameColour(QRgb pixel, int r, int g, int b)
{
    return qRed(pixel) == r && qGreen(pixel) == g && qBlue(pixel) == b && qAlpha(pixel) == 255;
}

// A pixel of text drawn in that colour: mostly covered, and of that colour once
// the coverage is taken out (the cell's pixels are premultiplied).
inline bool inkOf(QRgb pixel, int r, int g, int b)
{
    const int a = qAlpha(pixel);
    if (a < 160)
        return false;
    auto near = [a](int premultiplied, int wanted) { return std::abs(premultiplied * 255 / a - wanted) <= 3; };
    return near(qRed(pixel), r) && near(qGreen(pixel), g) && near(qBlue(pixel), b);
}
