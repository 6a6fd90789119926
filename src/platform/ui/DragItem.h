#pragma once

#include "platform/core/Object.h"
#include "platform/files/FolderItem.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

class QMimeData;

// What a drag of the desktop carries, as the program reads it: a list of drag
// items, each known by a reference number and carrying flavours of data.
//
// Only local files and folders ("file:" URLs without a foreign host, that exist)
// become items with a file flavour; their paths are made absolute and clean,
// with the folder's links resolved but the item itself taken as it is, so a
// dropped link is the link. Other URLs, text and pictures never become items.
// The files get the references 1 to n in the drag's order.
//
// Private flavours are the program's own: they travel under a MIME format of
// ours (AddPrivateFlavor) and are seen only when the drag started in a widget
// of this process; from any other source they do not exist. A private flavour
// on a reference that no file has makes an item of its own.
//
// The object is one per drag. The platform loads it anew from each drag event
// (so a drop is read from the drop itself) and keeps no reference to the
// event's data; after the drag the item is empty.
class DragItem : public Object {
public:
    // The flavour type of a file reference.
    static const QString kFileFlavor;

    // Puts a private flavour on a drag the program starts.
    static void AddPrivateFlavor(QMimeData &data, int reference, const QString &type, const QByteArray &bytes);

    // The drag items, 1-based, and their references, in ascending order.
    int ItemCount() const;
    int ItemID(int index) const;

    // The flavours of the item with a reference: the file flavour first when
    // there is one, then the private ones in the order they were put on.
    int FlavorCount(int reference) const;
    QString FlavorType(int reference, int index) const;

    bool FlavorFileReferenceAvailable(int reference) const;
    // The file or folder of the item; nil when it has none.
    FolderItemRef FlavorFileReference(int reference) const;
    // The bytes of a flavour as text (UTF-8); empty when the item lacks it.
    QString FlavorDataAsString(int reference, const QString &type) const;

    // Walking the files one by one: whether the current one is there, the
    // current one, and a step to the next (true when there is one). Each load
    // starts at the first file.
    bool FolderItemAvailable() const;
    FolderItemRef FolderItem() const;
    bool NextItem();

    // For the platform: reads the data of the event being delivered
    // (fromThisProcess: the drag started in a widget of this process), and
    // forgets everything at the end of the drag.
    void Load(const QMimeData *data, bool fromThisProcess);
    void Clear();

private:
    struct Flavor {
        QString type;
        QByteArray bytes;
    };
    struct Item {
        int reference = 0;
        FolderItemRef file;
        std::vector<Flavor> privateFlavors;
    };
    const Item *find(int reference) const;
    Item &itemFor(int reference);

    std::vector<Item> mItems;   // ascending by reference
    std::vector<FolderItemRef> mFiles;
    size_t mCursor = 0;
};

using DragItemRef = std::shared_ptr<DragItem>;
