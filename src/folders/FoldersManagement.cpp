#include "folders/FoldersManagement.h"

#include "platform/core/Exceptions.h"
#include "platform/ui/MessageDialog.h"
#include "platform/files/SpecialFolder.h"

bool FoldersManagement::GetFolderPermissions(const FolderItemRef &item)
{
    if (!item)
        throw NilObjectException();
    FolderItemRef parent = item->Parent();
    if (!parent)
        throw NilObjectException();
    return item->IsWriteable() && parent->IsWriteable();
}

bool FoldersManagement::Equal(const FolderItemRef &a, const FolderItemRef &b)
{
    if (!a || !b)
        return false;
    return a->FileIdentity().SameObject(b->FileIdentity());
}

bool FoldersManagement::isLocked(const FolderItemRef &item)
{
    return item && item->Locked();
}

bool FoldersManagement::isLocked(const FolderItemRef &item, const FolderItem::Status &look)
{
    return item && item->Locked(look);
}

namespace {
FolderItemRef privateChild(const FolderItemRef &folder, const QString &name)
{
    FolderItemRef child = folder->Child(name);
    if (!child->Directory())
        SpecialFolder::CreatePrivateFolder(child->NativePath());
    return child;
}
}

FolderItemRef FoldersManagement::GetFolderInfoCatalog()
{
    const QString support = SpecialFolder::ApplicationSupport();
    FolderItemRef base;
    if (SpecialFolder::CreatePrivateFolder(support))
        base = FolderItem::FromPath(support);
    else if (SpecialFolder::CreatePrivateFolder(SpecialFolder::Preferences()))
        base = FolderItem::FromPath(SpecialFolder::Preferences());
    if (!base) {
        MsgBox(QStringLiteral("Data file can't be managed"));
        return nullptr;
    }
    FolderItemRef shadebox = privateChild(privateChild(base, QStringLiteral("Tessary")),
                                          QStringLiteral("Shadebox"));
    return shadebox->Child(QStringLiteral("Application Settings"));
}
