#include "folders/ManagedFolder.h"

#include "base/Quorda_Error_Handling.h"
#include "base/StoredText.h"
#include "folders/FoldersManagement.h"
#include "folders/IconLooks.h"
#include "folders/MyFolderNotification.h"
#include "folders/StoredRecordTexts.h"
#include "folders/StoredRecordsAhead.h"
#include "platform/files/AliasRecord.h"
#include "platform/core/Console.h"
#include "platform/core/Exceptions.h"
#include "platform/core/KeptDictionary.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Picture.h"
#include "platform/graphics/PicturesMadeOnce.h"
#include "storage/DataFileBounds.h"
#include "storage/StoredRecordError.h"
#include "storage/XMLDictionary.h"
#include "storage/XmlTextBound.h"

#include <QScopeGuard>
#include <QSet>
#include <algorithm>
#include <array>
#include <mutex>

// The stored form: "kInterfaceid" (1, a managed item) and four sections, each
// read on its own so that a missing key loses only the rest of its section.
// Pictures are kept as PNG, the alias record as its bytes.

namespace {
constexpr int kInterfaceId = 1;
constexpr int kIncompleteSection = 1;
// The program's PNG of the largest icon takes less than its pixels do
// unpacked (64 KiB); four times that allows for any other encoder.
constexpr qsizetype kMostIconBytes = qsizetype(ManagedFolder::kLargestIcon) * ManagedFolder::kLargestIcon * 4 * 4;

// The section under name; a section that is there but empty of an object is a
// fault of the stored form, not a missing key.
DictionaryRef sectionOf(const DictionaryRef &stored, const QString &name)
{
    DictionaryRef section = stored->ValueRef(name).As<Dictionary>();
    if (!section)
        throw NilObjectException(QStringLiteral("The stored section %1 is empty").arg(name));
    return section;
}

MemoryBlock bytesOf(const QByteArray &bytes)
{
    return XMLDictionary::String2MemoryBlock(bytes);
}

QByteArray bytesIn(const Variant &value)
{
    return XMLDictionary::MemoryBlock2String(value.MemoryBlockValue());
}

// The alias record of a status section, with its rest, its generations and
// its volume kept beside it (AliasRecord::Joined); a section of an older
// version has none.
QByteArray aliasIn(const DictionaryRef &status)
{
    const QByteArray first = bytesIn(status->ValueRef(QStringLiteral("kFolderAliasRecord")));
    const Variant rest = status->Lookup(QStringLiteral("kFolderAliasPlace"), Variant());
    if (rest.IsNull())
        return first;
    const Variant generations = status->Lookup(QStringLiteral("kFolderAliasGeneration"), Variant());
    const Variant volume = status->Lookup(QStringLiteral("kFolderAliasVolume"), Variant());
    return AliasRecord::Joined(first, bytesIn(rest), generations.IsNull() ? QByteArray() : bytesIn(generations),
                               volume.IsNull() ? QByteArray() : bytesIn(volume));
}

// An alias record that is not one of ours is no alias record: the record is
// then missing, as one stored without an alias is. A resolution ahead tells
// whether the bytes read.
bool readsAsAlias(const QByteArray &bytes, const std::optional<AliasResolutions::Resolution> &ahead)
{
    if (ahead)
        return ahead->Read;
    AliasRecord probe;
    return probe.SetRecord(bytes);
}

Variant dateValue(const std::optional<Date> &date)
{
    return date ? Variant(*date) : Variant();
}

std::optional<Date> dateIn(const Variant &value)
{
    if (value.IsNull())
        return std::nullopt;
    return value.DateValue();
}

void drawMaskInto(const PictureRef &picture, const PictureRef &mask)
{
    if (picture && mask)
        picture->Mask()->Graphics().DrawPicture(mask, 0, 0);
}

// The stored icon with the stored mask laid into it, made when first used.
// Records of one look show the same icon: it is made once for them all.
PictureRef iconWithMask(const PictureRef &icon, const PictureRef &mask)
{
    if (!icon)
        return nullptr;
    return Picture::WhenUsed(icon->Width(), icon->Height(), [icon, mask] {
        static PicturesMadeOnce laidIn;
        if (!mask)
            return icon;
        const PicturesMadeOnce::Key key{PicturesMadeOnce::PlaneKey(*icon), PicturesMadeOnce::MaskKey(*icon),
                                        PicturesMadeOnce::PlaneKey(*mask), 0};
        return laidIn.Get(key, [&] {
            drawMaskInto(icon, mask);
            return icon;
        });
    });
}

// Records of one look store the same pictures: one copy of their bytes serves
// them all, and the save writes it out once (XMLDictionary::ExportText). The
// reading of a data file hands the records of one look mostly the same
// bytes already: the copies given last are known by the block that holds
// their bytes, without reading them again. Each is held while it is known,
// so that the block stays as it is meanwhile.
QByteArray sharedBytes(const QByteArray &bytes)
{
    constexpr qsizetype kMostKept = 1024;
    constexpr std::size_t kRecentlyGiven = 8;
    struct Given {
        QByteArray Bytes, Kept;
    };
    static std::mutex lock;
    static QSet<QByteArray> kept;
    static std::array<Given, kRecentlyGiven> recent;
    static std::size_t nextRecent = 0;
    if (bytes.isEmpty())
        return bytes;
    const std::lock_guard guard(lock);
    QByteArray asGiven = bytes;   // its block, not a copy of the bytes
    for (Given &given : recent)
        if (given.Bytes.data_ptr().isSharedWith(asGiven.data_ptr()) && given.Bytes.constData() == bytes.constData()
            && given.Bytes.size() == bytes.size())
            return given.Kept;
    auto found = kept.constFind(bytes);
    if (found == kept.cend()) {
        if (kept.size() >= kMostKept) {
            kept.clear();
            recent = {};
        }
        found = kept.insert(bytes);
    }
    recent[nextRecent] = {bytes, *found};
    nextRecent = (nextRecent + 1) % kRecentlyGiven;
    return *found;
}

// Why a stored icon cannot be kept, or nothing when it can. A picture is
// only what its header says it is until decoded: one larger than the views
// ever draw an icon, or whose mask is of another size, is not the program's
// own and is not decoded at all; one that does not decode would show blank.
QString storedIconFault(const Picture &icon, const QByteArray &iconBytes, const Picture *mask,
                        const QByteArray &maskBytes)
{
    constexpr int kLargest = ManagedFolder::kLargestIcon;
    if (iconBytes.size() > kMostIconBytes || maskBytes.size() > kMostIconBytes)
        return QStringLiteral("its pictures take %1 bytes, more than the largest icon takes (%2)")
            .arg(std::max(iconBytes.size(), maskBytes.size()))
            .arg(kMostIconBytes);
    if (icon.Width() > kLargest || icon.Height() > kLargest)
        return QStringLiteral("it is %1 \u00D7 %2 pixels, larger than the largest icon (%3 \u00D7 %3)")
            .arg(icon.Width())
            .arg(icon.Height())
            .arg(kLargest);
    if (mask && (mask->Width() != icon.Width() || mask->Height() != icon.Height()))
        return QStringLiteral("its mask is %1 \u00D7 %2 pixels, the icon %3 \u00D7 %4")
            .arg(mask->Width())
            .arg(mask->Height())
            .arg(icon.Width())
            .arg(icon.Height());
    if (!Picture::DecodesAsPNG(iconBytes))
        return QStringLiteral("it does not decode as a picture");
    if (mask && !Picture::DecodesAsPNG(maskBytes))
        return QStringLiteral("its mask does not decode as a picture");
    return {};
}

// The translucent look of an icon, made when first used.
PictureRef dimmedWhenUsed(const PictureRef &icon)
{
    return Picture::WhenUsed(icon->Width(), icon->Height(), [icon] { return ManagedFolder::TransparentMask(icon); });
}
}

DictionaryRef ManagedFolder::toDictionary()
{
    return storedForm(nullptr);
}

DictionaryRef ManagedFolder::StoredForm()
{
    return storedForm(&mStored);
}

// Keys are literals: a form is made for every record at every save.
DictionaryRef ManagedFolder::storedForm(StoredSections *kept)
{
    const auto slot = [kept](DictionaryRef StoredSections::*section) { return kept ? &(kept->*section) : nullptr; };
    // One look at the item serves the whole form.
    mHoldLook = true;
    mHeldLookOf = nullptr;
    const auto release = qScopeGuard([this] { mHoldLook = false; });
    auto stored = NewDictionary();
    stored->SetValue(QStringLiteral("kInterfaceid"), kInterfaceId);

    refreshAlias();
    KeptDictionary status(slot(&StoredSections::Status));
    status.SetValue(QStringLiteral("kFolderKind"), FolderKind);
    status.SetValue(QStringLiteral("kFolderDirectory"), FolderDirectory);
    status.SetValue(QStringLiteral("kFolderPath"), FolderPath);
    status.SetValue(QStringLiteral("kFolderAliasRecord"), bytesOf(AliasRecord::FirstLayoutOf(FolderAliasRecord)));
    status.SetValue(QStringLiteral("kPassword"), Password);
    status.SetValue(QStringLiteral("kFolderTitle"), FolderTitle());
    status.SetValue(QStringLiteral("kFolderVisible"), FolderVisible());
    // Apart, so that an older version reads the alias record. The
    // generations only where the file system keeps them and no birth time.
    status.SetValue(QStringLiteral("kFolderAliasPlace"), bytesOf(AliasRecord::RestOf(FolderAliasRecord)));
    if (const QByteArray generations = AliasRecord::GenerationsOf(FolderAliasRecord); !generations.isEmpty())
        status.SetValue(QStringLiteral("kFolderAliasGeneration"), bytesOf(generations));
    // Only for an item on a volume that comes and goes.
    if (const QByteArray volume = AliasRecord::VolumePartOf(FolderAliasRecord); !volume.isEmpty())
        status.SetValue(QStringLiteral("kFolderAliasVolume"), bytesOf(volume));
    stored->SetValue(QStringLiteral("kFolderStatus"), status.Done());

    KeptDictionary ui(slot(&StoredSections::UIElements));
    ui.SetValue(QStringLiteral("kStatusText"), StatusText);
    ui.SetValue(QStringLiteral("kActionButtonCaption"), ActionButtonCaption);
    ui.SetValue(QStringLiteral("kActionButtonEnabled"), ActionButtonEnabled);
    stored->SetValue(QStringLiteral("kUIElements"), ui.Done());

    KeptDictionary info(slot(&StoredSections::Info));
    info.SetValue(QStringLiteral("kCreationDate"), CreationDate);
    info.SetValue(QStringLiteral("kModificationDate"), ModificationDate);
    info.SetValue(QStringLiteral("kFolderCreationDate"), dateValue(FolderCreationDate()));
    info.SetValue(QStringLiteral("kFolderModificationDate"), dateValue(FolderModificationDate()));
    info.SetValue(QStringLiteral("kFoldersText"), FoldersText);
    info.SetValue(QStringLiteral("kFoldersLongText"), FoldersLongText);
    info.SetValue(QStringLiteral("kFilesText"), FilesText);
    info.SetValue(QStringLiteral("kFilesLongText"), FilesLongText);
    info.SetValue(QStringLiteral("kFolderSize"), FolderSize);
    stored->SetValue(QStringLiteral("kFolderInfo"), info.Done());

    if (DictionaryRef icons = iconsDictionary(slot(&StoredSections::Icons)))
        stored->SetValue(QStringLiteral("kFolderIcons"), icons);
    // A list of the most items fits the most the data file holds only when
    // no record takes more than its share: one whose pictures would take it
    // past that is stored without them, and its icon is built anew when it
    // is first asked for after the next launch.
    if (stored->HasKey(QStringLiteral("kFolderIcons"))
        && XmlTextBound::Of(Variant(stored), DataFileBounds::kRecordDepth) > DataFileBounds::kLargestRecord)
        stored->Remove(QStringLiteral("kFolderIcons"));
    return stored;
}

// Hiding and showing may drop the icon until it is asked for again. The pictures
// last written are written again when the item still shows what they show (a
// rename mostly keeps its type); otherwise the icon is built anew at the size
// it had, so the stored form keeps the item's look. When no icon can be had,
// the section is left out and the reader builds the icons on their first
// request.
DictionaryRef ManagedFolder::iconsDictionary(DictionaryRef *kept)
{
    if (!FolderIcon) {
        const int size = mIconSize > 0 ? mIconSize : folderIconWidth();
        if (!mWritten.Look.isEmpty() && mWritten.Look == lookAt(size))
            return writtenIcons(kept);
        SetFolderIcon(size);
    }
    if (!FolderIcon)
        return nullptr;
    // Pictures read from the data file and not built since are written back
    // as they were read.
    if (mWritten.Read && mWritten.Icon == FolderIcon)
        return writtenIcons(kept);
    // An icon shared by every item of its look is encoded once for all.
    if (IconLooks::Encoded shared; IconLooks::EncodedOf(mIconLook, FolderIcon, shared)) {
        mWritten = WrittenIcons{FolderIcon, mIconLook, false, shared.Icon, shared.Dimmed, shared.Mask};
        return writtenIcons(kept);
    }
    const PictureRef dimmed = FolderIconDimmed ? FolderIconDimmed : TransparentMask(FolderIcon);
    // In this order: the icon is encoded before its mask is asked for, which
    // makes one when it has none.
    mWritten.IconBytes = mIconPng.Of(*FolderIcon);
    mWritten.DimmedBytes = mDimmedPng.Of(*dimmed);
    mWritten.MaskBytes = mMaskPng.Of(*FolderIcon->Mask());
    mWritten.Icon = FolderIcon;
    mWritten.Look = mIconLook;
    mWritten.Read = false;
    return writtenIcons(kept);
}

DictionaryRef ManagedFolder::writtenIcons(DictionaryRef *kept) const
{
    KeptDictionary icons(kept);
    icons.SetValue(QStringLiteral("kFolderIcon"), bytesOf(mWritten.IconBytes));
    icons.SetValue(QStringLiteral("kFolderIconDimmed"), bytesOf(mWritten.DimmedBytes));
    icons.SetValue(QStringLiteral("kFolderIconMask"), bytesOf(mWritten.MaskBytes));
    return icons.Done();
}

ManagedFolder::ManagedFolder(const DictionaryRef &stored)
{
    if (!stored)
        throw NilObjectException(QStringLiteral("No stored form to read"));
    readSection(stored, &ManagedFolder::readStatus, QStringLiteral("Invalid Folder Status"));
    readSection(stored, &ManagedFolder::readUIElements, QStringLiteral("Invalid UI info"));
    readSection(stored, &ManagedFolder::readFolderInfo, QStringLiteral("Invalid Folder info"));
    readSection(stored, &ManagedFolder::readFolderIcons, QStringLiteral("Invalid Folder Icons"));

    // The look that finds the item serves every question asked of it here.
    FolderItem::Status look;
    FolderItemRef found = getFolder(look);
    refuseStoredItem(found, look);
    if (!placeRefused())
        takeFolder(found, look);
    mKindsAheadOf = nullptr;
    mStoredKindOf = nullptr;
    mPlaceAheadOf = nullptr;
    mFreshAheadOf = nullptr;
    mFreshAhead.clear();
    mResolutionAhead.reset();
    mDragData = NewDictionary();
    mDragData->SetValue(QStringLiteral("Text"), titleFrom(FolderMissing ? nullptr : mFolder));
    // An item gone since the last run shows missing from the first paint.
    NoticeIfMissing();
    mDragData->SetValue(QStringLiteral("FolderItem"), mFolder);
}

// A data file may have been restored, copied or written by hand: its records
// are tested as an added item is, so that none leads a hide or show into the
// system's folders.
void ManagedFolder::refuseStoredItem(const FolderItemRef &found, const FolderItem::Status &look)
{
    if (!found)
        return;
    if (found.get() == std::exchange(mPlaceAheadOf, nullptr)) {
        mRefusal = mPlaceAhead;
    } else {
        StoredRecordsAhead::NoteCheckByReader();
        mRefusal = look.Exists ? FoldersManagement::Eligibility::TestPlace(found, look)
                               : FoldersManagement::Eligibility::TestPlace(found);
    }
    if (!placeRefused())
        return;
    // The root's name is empty: it is named by its path, which no other
    // item's name can be.
    if (found->NativePath() == QLatin1String(FolderReport::kRootName))
        SetFolderTitle(found->NativePath());
    FolderMissing = true;
    SetNoticeMissingFolder(true);
}

// A missing key ends its section with the section's message and number 1;
// every other failure leaves the constructor.
void ManagedFolder::readSection(const DictionaryRef &stored, void (ManagedFolder::*read)(const DictionaryRef &),
                                const QString &message)
{
    try {
        (this->*read)(stored);
    } catch (KeyNotFoundException &e) {
        e.Message = message;
        e.ErrorNumber = kIncompleteSection;
        HandleError(e);
    }
}

void ManagedFolder::readStatus(const DictionaryRef &stored)
{
    const DictionaryRef d = sectionOf(stored, QStringLiteral("kFolderStatus"));
    // A launch has read it ahead.
    const std::optional<QByteArray> ahead = StoredRecordsAhead::AliasOf(stored);
    const QByteArray alias = ahead ? *ahead : aliasIn(d);
    const StoredRecordTexts texts(d, alias);
    FolderKind = texts.Phrase(QStringLiteral("kFolderKind"), QStringLiteral("kind"));
    FolderDirectory = d->Lookup(QStringLiteral("kFolderDirectory"), false).BooleanValue();
    FolderPath = texts.Bounded(QStringLiteral("kFolderPath"), StoredText::kLongestPath, QStringLiteral("folder path"),
                               QStringLiteral("a path"));
    if (!alias.isEmpty())
        mResolutionAhead = AliasResolutions::Take(alias);
    const bool reads = readsAsAlias(alias, mResolutionAhead);
    FolderAliasRecord = reads ? alias : QByteArray();
    notePath();
    if (!reads)
        mResolutionAhead.reset();
    Password = texts.Phrase(QStringLiteral("kPassword"), QStringLiteral("password"));
    SetFolderTitle(texts.Title());
    SetFolderVisible(d->ValueRef(QStringLiteral("kFolderVisible")).BooleanValue());
}

void ManagedFolder::readUIElements(const DictionaryRef &stored)
{
    const DictionaryRef d = sectionOf(stored, QStringLiteral("kUIElements"));
    const StoredRecordTexts texts(d, FolderAliasRecord);
    StatusText = texts.Phrase(QStringLiteral("kStatusText"), QStringLiteral("status"));
    ActionButtonCaption = texts.Phrase(QStringLiteral("kActionButtonCaption"), QStringLiteral("button caption"));
    ActionButtonEnabled = d->ValueRef(QStringLiteral("kActionButtonEnabled")).BooleanValue();
}

void ManagedFolder::readFolderInfo(const DictionaryRef &stored)
{
    const DictionaryRef d = sectionOf(stored, QStringLiteral("kFolderInfo"));
    const StoredRecordTexts texts(d, FolderAliasRecord);
    CreationDate = texts.Phrase(QStringLiteral("kCreationDate"), QStringLiteral("creation date"));
    ModificationDate = texts.Phrase(QStringLiteral("kModificationDate"), QStringLiteral("modification date"));
    SetFolderCreationDate(dateIn(d->ValueRef(QStringLiteral("kFolderCreationDate"))));
    SetFolderModificationDate(dateIn(d->ValueRef(QStringLiteral("kFolderModificationDate"))));
    FoldersText = texts.Phrase(QStringLiteral("kFoldersText"), QStringLiteral("count of folders"));
    FoldersLongText = texts.Phrase(QStringLiteral("kFoldersLongText"), QStringLiteral("count of folders"));
    FilesText = texts.Phrase(QStringLiteral("kFilesText"), QStringLiteral("count of files"));
    FilesLongText = texts.Phrase(QStringLiteral("kFilesLongText"), QStringLiteral("count of files"));
    FolderSize = texts.Size(QStringLiteral("kFolderSize"));
}

// The mask is kept apart and laid into the icon, and the translucent look is
// made from the icon, as SetFolderIcon makes it. The stored icon is the item's
// look as last built: it is drawn anew from the item only when it is asked for
// at another size or after a hide or show. Without a stored icon the icons are
// built now. The stored translucent picture is made again from the icon on
// every save, so it is not read. The pictures are composed when first drawn or
// asked for; records of one look share their decoded pixels.
void ManagedFolder::readFolderIcons(const DictionaryRef &stored)
{
    std::optional<StoredIcons> read = StoredRecordsAhead::TakeIcons(stored);
    if (!read) {
        StoredRecordsAhead::NoteCheckByReader();
        read = ReadStoredIcons(stored);
    }
    PictureRef icon = read->Icon;
    PictureRef mask = read->Mask;
    if (icon && !read->Fault.isEmpty()) {
        Console::WriteLine(QStringLiteral("Shadebox: the stored icon of \u201C%1\u201D is dropped and drawn anew: %2")
                               .arg(mFolderTitle, read->Fault));
        icon = nullptr;
        mask = nullptr;
    }
    FolderIconMask = mask;
    FolderIcon = iconWithMask(icon, mask);
    if (!FolderIcon) {
        SetFolderIcon(folderIconWidth());
        return;
    }
    mIconSize = FolderIcon->Width();
    FolderIconDimmed = dimmedWhenUsed(FolderIcon);
    mIconLook.clear();
    // Pictures read whole are written back as they are while the icon stays;
    // any that is no picture of the icon's size is made anew by the next save.
    const PictureRef &dimmed = read->Dimmed;
    if (FolderIconMask && dimmed && read->DimmedBytes.size() <= kMostIconBytes && dimmed->Width() == mIconSize
        && dimmed->Height() == FolderIcon->Height())
        mWritten = WrittenIcons{FolderIcon, QString(), true, read->IconBytes, read->DimmedBytes, read->MaskBytes};
}

// A picture whose bytes do not begin as a PNG's is no picture.
ManagedFolder::StoredIcons ManagedFolder::ReadStoredIcons(const DictionaryRef &stored)
{
    const DictionaryRef d = sectionOf(stored, QStringLiteral("kFolderIcons"));
    StoredIcons read;
    read.MaskBytes = sharedBytes(bytesIn(d->ValueRef(QStringLiteral("kFolderIconMask"))));
    read.Mask = Picture::FromPNGWhenUsed(read.MaskBytes);
    read.IconBytes = sharedBytes(bytesIn(d->ValueRef(QStringLiteral("kFolderIcon"))));
    read.Icon = Picture::FromPNGWhenUsed(read.IconBytes);
    // A required entry of its kind.
    read.DimmedBytes = sharedBytes(bytesIn(d->ValueRef(QStringLiteral("kFolderIconDimmed"))));
    if (!read.Icon)
        return read;
    read.Fault = storedIconFault(*read.Icon, read.IconBytes, read.Mask.get(), read.MaskBytes);
    if (read.Fault.isEmpty())
        read.Dimmed = Picture::FromPNGWhenUsed(read.DimmedBytes);
    return read;
}

QByteArray ManagedFolder::StoredAlias(const DictionaryRef &stored)
{
    // A damaged form is told of by the reading itself.
    try {
        const DictionaryRef status =
            stored ? stored->Lookup(QStringLiteral("kFolderStatus"), Variant()).As<Dictionary>() : nullptr;
        const Variant alias = status ? status->Lookup(QStringLiteral("kFolderAliasRecord"), Variant()) : Variant();
        return alias.IsNull() ? QByteArray() : aliasIn(status);
    } catch (const std::exception &) {
        return {};
    }
}

bool ManagedFolder::StoredKindWanted(const DictionaryRef &stored)
{
    try {
        const DictionaryRef status =
            stored ? stored->Lookup(QStringLiteral("kFolderStatus"), Variant()).As<Dictionary>() : nullptr;
        if (!status)
            return true;
        const Variant kind = status->Lookup(QStringLiteral("kFolderKind"), Variant());
        const Variant directory = status->Lookup(QStringLiteral("kFolderDirectory"), false);
        return !directory.BooleanValue() && (kind.type() != Variant::Type::String || kind.StringValue().isEmpty());
    } catch (const std::exception &) {
        return true;
    }
}

QString ManagedFolder::StoredTitle(const DictionaryRef &stored)
{
    try {
        const DictionaryRef status =
            stored ? stored->Lookup(QStringLiteral("kFolderStatus"), Variant()).As<Dictionary>() : nullptr;
        const Variant title = status ? status->Lookup(QStringLiteral("kFolderTitle"), Variant()) : Variant();
        // A title longer than a name is dropped by the reading of the record.
        if (title.type() != Variant::Type::String || !StoredText::Fits(title.StringValue(), StoredText::kLongestName))
            return {};
        return title.StringValue();
    } catch (const std::exception &) {
        return {};
    }
}

void ManagedFolder::HandleError(const RuntimeException &error)
{
    if (error.ErrorNumber == kIncompleteSection)
        return;
    QString alertText;
    if (error.ErrorNumber == 0)
        alertText = Quorda_Error_Handling::ErrorText(error);
    else if (error.ErrorNumber > kIncompleteSection)
        alertText = error.Message;
    throw StoredRecordError(error.Message, error.ErrorNumber, alertText);
}
