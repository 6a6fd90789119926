/*
 * Gathers the forms of one drag in a QMimeData and, on Start, offers a copy of them through QDrag.
 * Start blocks in a nested event loop until the drag ends, so data and image must be set before
 * it.
 */
#include "platform/ui/SystemDrag.h"

#include "platform/core/QuitRequest.h"
#include "platform/ui/DragItem.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QPixmap>
#include <QUrl>
#include <QWidget>

namespace {
SystemDrag::Starter &starter()
{
    static SystemDrag::Starter s;
    return s;
}
}

SystemDrag::SystemDrag() : mData(std::make_unique<QMimeData>()) {}

SystemDrag::~SystemDrag() = default;

void SystemDrag::SetText(const QString &text)
{
    mData->setText(text);
}

void SystemDrag::SetPicture(const PictureRef &picture)
{
    if (picture)
        mData->setData(QStringLiteral("image/png"), picture->ToPNG());
}

void SystemDrag::AddFile(const FolderItemRef &file)
{
    if (!file)
        return;
    // setUrls replaces the whole list, so the files added earlier are read back and the new one is
    // appended.
    QList<QUrl> urls = mData->urls();
    urls << QUrl::fromLocalFile(file->NativePath());
    mData->setUrls(urls);
}

void SystemDrag::AddPrivateFlavor(int reference, const QString &type, const QByteArray &bytes)
{
    DragItem::AddPrivateFlavor(*mData, reference, type, bytes);
}

void SystemDrag::AddPublicFlavor(const QString &type, const QByteArray &bytes)
{
    mData->setData(QStringLiteral("application/x-shadebox-") + type, bytes);
}

void SystemDrag::SetImage(const QImage &image, int offsetX, int offsetY)
{
    mImage = image;
    // The offset runs from the pointer to the image's corner, the hot spot from the corner to the
    // pointer, hence the signs: an offset of (-10, -5) gives (10, 5).
    mHotSpot = QPoint(-offsetX, -offsetY);
}

bool SystemDrag::Start()
{
    if (starter())
        return starter()(*mData, mImage, mHotSpot);
    // The drag belongs to the active window, so a drop back into the program
    // knows where it came from.
    QWidget *source = QApplication::activeWindow();
    if (!source || QuitRequest::Asked())
        return false;
    auto *drag = new QDrag(source);
    // QDrag takes ownership of the data it is given, so it gets a copy, and mData stays valid for
    // Data() and a later Start.
    auto *data = new QMimeData;
    for (const QString &format : mData->formats())
        data->setData(format, mData->data(format));
    drag->setMimeData(data);
    if (!mImage.isNull()) {
        drag->setPixmap(QPixmap::fromImage(mImage));
        drag->setHotSpot(mHotSpot);
    }
    // A quit request ends the drag as Escape would: nothing is dropped.
    const QuitRequest::NestedLoop open([] { QDrag::cancel(); });
    // A cancelled drag and a drop that no target took both come back as IgnoreAction, so both
    // answer false.
    return drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction) != Qt::IgnoreAction;
}

void SystemDrag::SetStarterForTesting(Starter s)
{
    starter() = std::move(s);
}
