#pragma once

#include "platform/files/FolderItem.h"
#include "platform/graphics/Picture.h"

#include <QString>
#include <memory>

class SystemDrag;

// A drag of the desktop carrying a translucent picture of what is dragged
// and its data: text and picture on drag item 0, a file on drag item 1, and
// the program's own flavours on the item reference given.
class DragPictItem {
public:
    // An empty drag.
    DragPictItem();
    // A drag whose picture lies at (offsetX, offsetY) from the pointer; a nil
    // mask makes the whole picture opaque, a nil picture gives no picture.
    DragPictItem(const PictureRef &picture, const PictureRef &mask, int offsetX, int offsetY);
    // A drag of a text under the flavour code, its picture the text's shape
    // in black, held a fifth in from its left and a third down.
    DragPictItem(const QString &text, const QString &font, int size, const QString &flavor, bool onlyPrivate);
    ~DragPictItem();

    int w = 0;
    int h = 0;
    int Lasterror = 0;

    void SetImage(const PictureRef &picture, const PictureRef &mask, int offsetX, int offsetY);
    void SetText(const QString &text);
    void SetPicture(const PictureRef &picture);
    void SetFolderItem(const FolderItemRef &file);
    void AddFlavorDataAsString(int id, const QString &type, const QString &data, bool onlyPrivate = false);
    // Runs the drag from the pointer, the dragged thing at (left, top) on the
    // screen; true when a target took it.
    bool Drag(int left, int top);

    SystemDrag &Platform() { return *mDrag; }

private:
    std::unique_ptr<SystemDrag> mDrag;
};
