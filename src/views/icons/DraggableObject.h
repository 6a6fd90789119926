#pragma once

#include "folders/DragObjectInterface.h"
#include "folders/ViewItem.h"
#include "platform/core/Dictionary.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Object.h"
#include "platform/core/Variant.h"
#include "platform/graphics/Picture.h"

#include <QString>
#include <memory>
#include <utility>

// One item of the icon view and the list view, over the model that it shows.
// So far this is what the models (ViewItem) and the list view ask of the item: its
// selection, its place in the views' array, and the operations that pass to
// its model; the icon view makes the item whole (position, label, pictures
// and its stored form). An item always has a model: the forwarding
// operations raise NilObjectException without one.
class DraggableObject : public Object, public ViewItem {
public:
    explicit DraggableObject(DragObjectRef model = nullptr) : DragObject(std::move(model)) {}

    int Top = 0;
    bool Selected = false;
    DragObjectRef DragObject;
    int Index = 0;

    // The item's stored form.
    virtual DictionaryRef toDictionary() = 0;

    virtual QString Name() { return model().Name(); }
    virtual void DoubleClick() { model().DoubleClick(this); }
    // True keeps the item in the views.
    virtual bool CancelRemove() { return model().CancelRemove(this); }
    virtual int SortIndex(const QString &label) { return model().SortIndex(label); }
    virtual PictureRef SmallIcon() { return model().SmallIcon(); }
    virtual PictureRef BigIcon() { return model().BigIcon(); }
    // The model's sort value; Top where the model has none.
    virtual Variant SortData(int key)
    {
        const Variant value = model().SortData(key);
        return value.IsNull() ? Variant(Top) : value;
    }
    // The model's row texts; where it gives none, just the name under "Name".
    virtual DictionaryRef ListData()
    {
        if (DictionaryRef data = model().ListData())
            return data;
        DictionaryRef data = NewDictionary();
        data->SetValue(QStringLiteral("Name"), Name());
        return data;
    }

private:
    DragObjectInterface &model() const
    {
        if (!DragObject)
            throw NilObjectException(QStringLiteral("The view item has no model"));
        return *DragObject;
    }
};

using DraggableObjectRef = std::shared_ptr<DraggableObject>;
