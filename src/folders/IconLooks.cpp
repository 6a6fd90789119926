#include "folders/IconLooks.h"

#include "folders/ManagedFolder.h"
#include "platform/graphics/PngBytes.h"

#include <QIcon>
#include <utility>
#include <map>
#include <mutex>

namespace {
// Looks are few (the types of the items times the icon sizes); past this many
// the table starts again rather than grow without end.
constexpr std::size_t kMostLooks = 512;

struct Entry {
    PictureRef Icon;
    PictureRef Dimmed;
    PngBytes IconPng, DimmedPng, MaskPng;
    // The planes' keys when the icon was kept: a plane drawn into since
    // (QImage counts every write access) is no longer the look's picture.
    qint64 PlaneKey = 0;
    qint64 MaskKey = 0;
};

qint64 planeKey(const Picture &picture)
{
    return std::as_const(picture).Plane().cacheKey();
}

qint64 maskKey(const Picture &picture)
{
    const PictureRef mask = picture.ExistingMask();
    return mask ? planeKey(*mask) : 0;
}

bool unchanged(const Entry &entry)
{
    return planeKey(*entry.Icon) == entry.PlaneKey && maskKey(*entry.Icon) == entry.MaskKey;
}

std::mutex gLock;
std::map<QString, Entry> gLooks;

// The same theme name under another theme draws another picture.
QString tableKey(const QString &look)
{
    return QIcon::themeName() + QLatin1Char('\n') + look;
}

Entry *entryOf(const QString &look, const PictureRef &icon)
{
    if (look.isEmpty() || !icon)
        return nullptr;
    const auto found = gLooks.find(tableKey(look));
    return found != gLooks.end() && found->second.Icon == icon && unchanged(found->second) ? &found->second : nullptr;
}
}

PictureRef IconLooks::Find(const QString &look)
{
    if (look.isEmpty())
        return nullptr;
    std::lock_guard lock(gLock);
    const auto found = gLooks.find(tableKey(look));
    if (found == gLooks.end())
        return nullptr;
    if (!unchanged(found->second)) {
        // Whoever drew into it keeps it; the look is drawn again.
        gLooks.erase(found);
        return nullptr;
    }
    return found->second.Icon;
}

PictureRef IconLooks::Keep(const QString &look, const PictureRef &icon)
{
    if (look.isEmpty() || !icon)
        return icon;
    std::lock_guard lock(gLock);
    if (gLooks.size() >= kMostLooks)
        gLooks.clear();
    Entry &entry = gLooks[tableKey(look)];
    if (!entry.Icon || !unchanged(entry))
        entry = Entry{icon, nullptr, {}, {}, {}, planeKey(*icon), maskKey(*icon)};
    return entry.Icon;
}

PictureRef IconLooks::DimmedOf(const QString &look, const PictureRef &icon)
{
    {
        std::lock_guard lock(gLock);
        if (Entry *entry = entryOf(look, icon)) {
            if (!entry->Dimmed)
                entry->Dimmed = ManagedFolder::TransparentMask(icon);
            return entry->Dimmed;
        }
    }
    return ManagedFolder::TransparentMask(icon);
}

bool IconLooks::EncodedOf(const QString &look, const PictureRef &icon, Encoded &bytes)
{
    std::lock_guard lock(gLock);
    Entry *entry = entryOf(look, icon);
    if (!entry)
        return false;
    if (!entry->Dimmed)
        entry->Dimmed = ManagedFolder::TransparentMask(icon);
    // The icon is encoded before its mask is asked for, as a record does.
    bytes.Icon = entry->IconPng.Of(*icon);
    bytes.Dimmed = entry->DimmedPng.Of(*entry->Dimmed);
    bytes.Mask = entry->MaskPng.Of(*icon->Mask());
    return true;
}

void IconLooks::Forget()
{
    std::lock_guard lock(gLock);
    gLooks.clear();
}
