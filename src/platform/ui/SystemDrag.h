#pragma once

#include "platform/files/FolderItem.h"
#include "platform/graphics/Picture.h"

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QString>
#include <functional>
#include <memory>

class QMimeData;

// A drag of the desktop that the program starts: data in several forms and a
// picture under the pointer. Text travels as plain text, a picture as PNG, a
// file as its file URL; the program's own flavours travel in the private form
// that DragItem reads back, seen only by drops into this process.
//
// Start runs the drag until the drop (the window system's drag loop) and tells
// whether a target took it.
class SystemDrag {
public:
    SystemDrag();
    ~SystemDrag();
    SystemDrag(const SystemDrag &) = delete;
    SystemDrag &operator=(const SystemDrag &) = delete;

    void SetText(const QString &text);
    void SetPicture(const PictureRef &picture);
    void AddFile(const FolderItemRef &file);
    void AddPrivateFlavor(int reference, const QString &type, const QByteArray &bytes);
    // A flavour of the program's that other programs may read too, as
    // application/x-shadebox-<type>.
    void AddPublicFlavor(const QString &type, const QByteArray &bytes);
    // The picture under the pointer; offset places its top-left corner from the pointer.
    void SetImage(const QImage &image, int offsetX, int offsetY);
    bool HasImage() const { return !mImage.isNull(); }

    bool Start();

    const QMimeData &Data() const { return *mData; }
    // Tests see the drag in place of the desktop: its data, picture and hot
    // spot; the answer is whether a target took it. Empty: the desktop.
    using Starter = std::function<bool(const QMimeData &, const QImage &, QPoint)>;
    static void SetStarterForTesting(Starter starter);

private:
    std::unique_ptr<QMimeData> mData;
    QImage mImage;
    QPoint mHotSpot;
};
