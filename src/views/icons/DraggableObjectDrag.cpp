/*
 * Supplies the data an item carries in a drag and runs the drag itself. The dictionary belongs to
 * the model, so what SetDragDataValue changes is what a later Drag reads when it turns each key
 * into a flavour.
 */
#include "views/icons/DraggableObject.h"

#include "platform/ui/System.h"
#include "views/icons/DragPictItem.h"

DictionaryRef DraggableObject::DragData()
{
    DictionaryRef d = DragObject->DragData();
    if (d)
        return d;
    d = std::make_shared<Dictionary>();
    // The model gets the dictionary before "Text" is added, then is asked for it again: its own
    // answer wins, and the new dictionary serves if it gives none.
    DragObject->SetDragData(d);
    d->SetValue(QStringLiteral("Text"), Name());
    const DictionaryRef kept = DragObject->DragData();
    return kept ? kept : d;
}

void DraggableObject::SetDragData(const DictionaryRef &d)
{
    DragObject->SetDragData(d);
}

void DraggableObject::SetDragDataValue(const Variant &key, const Variant &value)
{
    DragData()->SetValue(key, value);
}

void DraggableObject::SetDragData(DragPictItem &drag, int id)
{
    drag.AddFlavorDataAsString(id, QStringLiteral("DOIT"), QString::number(Index), true);
    const DictionaryRef d = DragData();
    for (const Variant &key : d->Keys()) {
        const QString name = key.StringValue();
        const Variant value = d->Value(key);
        if (name == QLatin1String("Text"))
            drag.SetText(value.StringValue());
        else if (name == QLatin1String("Pict"))
            drag.SetPicture(value.As<Picture>());
        else if (name == QLatin1String("FolderItem"))
            drag.SetFolderItem(value.As<FolderItem>());
        else
            drag.AddFlavorDataAsString(id, name, value.StringValue(), true);
    }
}

void DraggableObject::Drag(int x, int y, bool selected)
{
    const int mx = System::MouseX(), my = System::MouseY();
    const PictureRef picture = ActualImage(selected);
    // The offset runs from the pointer to the picture's corner: with x 200, ActualLeft 78 and the
    // pointer at 290, it is -12. It keeps the picture where the item is drawn as the drag begins.
    DragPictItem drag(picture, picture ? picture->ExistingMask() : nullptr, x + ActualLeft() - mx, y + Top - my);
    if (drag.Lasterror != 0)
        return;
    SetDragData(drag, 1);
    drag.Drag(x + ActualLeft(), y + Top);
}
