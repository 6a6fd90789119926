#pragma once

// A model of the views' items that answers as the test sets it, and records
// what the item passes on to it.

#include "folders/DragObjectInterface.h"
#include "platform/graphics/Graphics.h"
#include "support/QtPrinting.h"
#include "views/icons/DraggableObject.h"

#include <QStringList>

// The keys of a dictionary, in their order.
inline QStringList KeysOf(const DictionaryRef &d)
{
    QStringList keys;
    for (const Variant &key : d->Keys())
        keys << key.StringValue();
    return keys;
}

class FakeModel : public DragObjectInterface {
public:
    QString name = QStringLiteral("Item");
    PictureRef picture;
    PictureRef pictureSet;
    Variant sortValue;
    DictionaryRef listData;
    bool cancel = false;
    QStringList calls;
    ViewItem *lastItem = nullptr;
    int nameReads = 0;   // a real model asks the file system at every read

    QString Name() override
    {
        ++nameReads;
        return name;
    }
    DictionaryRef DragData() override { return nullptr; }
    PictureRef Picture(int, int) override { return picture; }
    void SetName(const QString &value) override { name = value; }
    void SetPicture(const PictureRef &value) override { pictureSet = value; }
    void SetDragData(const DictionaryRef &) override {}
    Variant SortData(int index) override
    {
        calls << QStringLiteral("sort %1").arg(index);
        return sortValue;
    }
    DictionaryRef toDictionary() override { return std::make_shared<Dictionary>(); }
    bool CancelRemove(ViewItem *item) override
    {
        lastItem = item;
        calls << QStringLiteral("cancel");
        return cancel;
    }
    void OpenKey(ViewItem *item) override
    {
        lastItem = item;
        calls << QStringLiteral("open");
    }
    DictionaryRef ListData() override { return listData; }
    int SortIndex(const QString &label) override { return label.size(); }
    PictureRef SmallIcon() override { return picture; }
    PictureRef BigIcon() override { return picture; }
    void DoubleClick(ViewItem *item) override
    {
        lastItem = item;
        calls << QStringLiteral("double");
    }
    bool Visible() override { return true; }
};

// An icon of the given size: red, opaque on its left half, transparent on its right.
inline PictureRef HalfOpaqueIcon(int size)
{
    auto icon = Picture::Create(size, size);
    icon->Graphics().ForeColor = Color::FromRGB(255, 0, 0);
    icon->Graphics().FillRect(0, 0, size, size);
    Graphics &mask = icon->Mask()->Graphics();
    mask.ForeColor = Color::FromRGB(255, 255, 255);
    mask.FillRect(0, 0, size, size);
    mask.ForeColor = Color::FromRGB(0, 0, 0);
    mask.FillRect(0, 0, size / 2, size);
    return icon;
}

// The measures of label text as the item lays it out: bold, in the font and size.
struct LabelMetrics {
    PictureRef scratch = Picture::Create(1, 1);
    Graphics &g = scratch->Graphics();
    explicit LabelMetrics(int size = 13, const QString &font = QStringLiteral("System"))
    {
        g.TextFont = font;
        g.TextSize = size;
        g.Bold = true;
    }
    double Width(const QString &text) const { return g.StringWidth(text); }
};

// A name whose bold label width truncates to exactly `width` pixels; empty when
// no such name of W and i is found.
inline QString NameOfWidth(int width, int size = 13)
{
    const LabelMetrics metrics(size);
    for (int k = 0; k < 40; ++k)
        for (int j = 0; j < 40; ++j) {
            const QString name = QString(k, QLatin1Char('W')) + QString(j, QLatin1Char('i'));
            if (int(metrics.Width(name)) == width)
                return name;
        }
    return {};
}

// A view item over a fake model of that name, at (left, top).
inline DraggableObjectRef MakeItem(const QString &name, int left = 0, int top = 0)
{
    auto model = std::make_shared<FakeModel>();
    model->name = name;
    auto item = std::make_shared<DraggableObject>(model);
    item->Left = left;
    item->Top = top;
    return item;
}
