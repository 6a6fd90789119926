/*
 * Turns the MIME data of a drag into numbered items and answers questions about them. Load empties
 * the object, gives each accepted URL the next number and then, for a drag from this process, adds
 * private flavours under the number in their format name. Both steps go through itemFor, which
 * keeps mItems sorted and free of duplicates. The queries look items up by reference, while
 * FolderItem and NextItem walk the separate list mFiles by mCursor.
 */
#include "platform/ui/DragItem.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <algorithm>

namespace {
// application/x-shadebox-flavor.<reference>.<type, percent-encoded>
const QString kPrivatePrefix = QStringLiteral("application/x-shadebox-flavor.");

// The absolute, clean path of a local file URL that names an existing item;
// empty for anything else.
QString localItemPath(const QUrl &url)
{
    if (!url.isValid() || url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) != 0)
        return {};
    const QString host = url.host();
    if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0)
        return {};
    // cleanPath also drops a trailing slash: "/a/b/" becomes "/a/b", so that fileName() below
    // gives "b" and not an empty name.
    const QString path = QDir::cleanPath(url.path());
    if (!path.startsWith(QLatin1Char('/')))
        return {};
    const QFileInfo info(path);
    // exists() follows links and is false for a link whose target is gone; isSymLink() lets such a
    // link through as an item.
    if (!info.exists() && !info.isSymLink())
        return {};
    if (path == QLatin1String("/"))
        return path;
    // Only the folder is resolved. If /tmp/l links to /data, then /tmp/l/x becomes /data/x, even
    // when x is itself a link.
    const QString folder = QFileInfo(info.path()).canonicalFilePath();
    if (folder.isEmpty())
        return {};
    return folder == QLatin1String("/") ? folder + info.fileName() : folder + QLatin1Char('/') + info.fileName();
}

bool parsePrivateFormat(const QString &format, int &reference, QString &type)
{
    if (!format.startsWith(kPrivatePrefix))
        return false;
    const QString rest = format.mid(kPrivatePrefix.size());
    const qsizetype dot = rest.indexOf(QLatin1Char('.'));
    // Rejects both a missing dot (-1) and an empty reference (0).
    if (dot <= 0)
        return false;
    bool ok = false;
    reference = rest.left(dot).toInt(&ok);
    if (!ok)
        return false;
    // Only the first dot separates: "3.a.b" gives reference 3 and type "a.b", as percent-encoding
    // leaves dots in a type unchanged.
    type = QUrl::fromPercentEncoding(rest.mid(dot + 1).toLatin1());
    return !type.isEmpty();
}
}

const QString DragItem::kFileFlavor = QStringLiteral("furl");

void DragItem::AddPrivateFlavor(QMimeData &data, int reference, const QString &type, const QByteArray &bytes)
{
    const QString encodedType = QString::fromLatin1(QUrl::toPercentEncoding(type));
    data.setData(kPrivatePrefix + QString::number(reference) + QLatin1Char('.') + encodedType, bytes);
}

void DragItem::Clear()
{
    mItems.clear();
    mFiles.clear();
    mCursor = 0;
}

void DragItem::Load(const QMimeData *data, bool fromThisProcess)
{
    Clear();
    if (!data)
        return;
    if (data->hasUrls()) {
        for (const QUrl &url : data->urls()) {
            const QString path = localItemPath(url);
            if (path.isEmpty())
                continue;
            // The size after the push is the reference, so a skipped URL uses up no number: if the
            // second of three is rejected, the other two become 1 and 2.
            mFiles.push_back(::FolderItem::FromPath(path));
            itemFor(int(mFiles.size())).file = mFiles.back();
        }
    }
    if (!fromThisProcess)
        return;
    for (const QString &format : data->formats()) {
        int reference = 0;
        QString type;
        if (parsePrivateFormat(format, reference, type))
            itemFor(reference).privateFlavors.push_back({type, data->data(format)});
    }
}

// Finds or creates the item. The result points into mItems, so use it before the next call, whose
// insertion may move the elements.
DragItem::Item &DragItem::itemFor(int reference)
{
    // The first item not below the reference is either the match or the place where an insertion
    // keeps the order: with 1 and 4 present, 3 goes in before 4.
    auto it = std::lower_bound(mItems.begin(), mItems.end(), reference,
                               [](const Item &item, int r) { return item.reference < r; });
    if (it == mItems.end() || it->reference != reference) {
        Item item;
        item.reference = reference;
        it = mItems.insert(it, std::move(item));
    }
    return *it;
}

const DragItem::Item *DragItem::find(int reference) const
{
    for (const Item &item : mItems)
        if (item.reference == reference)
            return &item;
    return nullptr;
}

int DragItem::ItemCount() const
{
    return int(mItems.size());
}

int DragItem::ItemID(int index) const
{
    if (index < 1 || index > ItemCount())
        return 0;
    return mItems[size_t(index - 1)].reference;
}

int DragItem::FlavorCount(int reference) const
{
    const Item *item = find(reference);
    if (!item)
        return 0;
    return (item->file ? 1 : 0) + int(item->privateFlavors.size());
}

QString DragItem::FlavorType(int reference, int index) const
{
    const Item *item = find(reference);
    if (!item || index < 1)
        return {};
    if (item->file) {
        if (index == 1)
            return kFileFlavor;
        // The file flavour took index 1, so index 2 now means the first private flavour.
        --index;
    }
    if (index > int(item->privateFlavors.size()))
        return {};
    return item->privateFlavors[size_t(index - 1)].type;
}

bool DragItem::FlavorFileReferenceAvailable(int reference) const
{
    const Item *item = find(reference);
    return item && item->file;
}

FolderItemRef DragItem::FlavorFileReference(int reference) const
{
    const Item *item = find(reference);
    return item ? item->file : nullptr;
}

QString DragItem::FlavorDataAsString(int reference, const QString &type) const
{
    const Item *item = find(reference);
    if (!item)
        return {};
    // The file wins over a private flavour of the same type name; without a file, the private one
    // is found below.
    if (type == kFileFlavor && item->file)
        return item->file->NativePath();
    for (const Flavor &flavor : item->privateFlavors)
        if (flavor.type == type)
            return QString::fromUtf8(flavor.bytes);
    return {};
}

bool DragItem::FolderItemAvailable() const
{
    return mCursor < mFiles.size();
}

FolderItemRef DragItem::FolderItem() const
{
    return FolderItemAvailable() ? mFiles[mCursor] : nullptr;
}

bool DragItem::NextItem()
{
    // The cursor stops at the size. With two files the first call returns true, and the second and
    // later ones return false.
    if (mCursor < mFiles.size())
        ++mCursor;
    return FolderItemAvailable();
}
