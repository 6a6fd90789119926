#pragma once

#include "folders/DragObjectInterface.h"
#include "folders/FolderReport.h"
#include "folders/FolderResult.h"
#include "folders/MyFolderNotification.h"
#include "platform/core/Date.h"
#include "platform/core/Dictionary.h"
#include "platform/files/AliasResolutions.h"
#include "platform/files/CheckedRename.h"
#include "platform/files/ContentTypes.h"
#include "platform/files/FolderItem.h"
#include "platform/files/HeldFolders.h"
#include "platform/files/MountedVolumes.h"
#include "platform/core/LocalizedStrings.h"
#include "platform/core/Object.h"
#include "platform/graphics/PngBytes.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class HeldFolders;
class ViewItem;
class Picture;
class RuntimeException;

// The record of one managed file or folder. It finds its item again after a
// rename through an alias record, knows whether the item is missing and whether
// the user has been told, keeps what the views and the information window show,
// hides and shows the item, and is told when the item changes on disk. It is
// the model behind one item of the views.
class ManagedFolder : public Object, public DragObjectInterface {
public:
    explicit ManagedFolder(FolderItemRef item);
    // Records are about to be made of the items, in their order: the kinds
    // that only the files' contents tell are read ahead on a worker, so that
    // most records find theirs as they are made, and need not be told later.
    static void ReadKindsAhead(const std::vector<FolderItemRef> &items);
    // A record rebuilt from its stored form (toDictionary). A section of the
    // form that lacks a key is read as far as it goes; a value of the wrong type
    // raises. A picture or alias record that does not decode counts as absent.
    explicit ManagedFolder(const DictionaryRef &stored);
    // The bytes of the alias record in a stored form; empty when it holds
    // none. Whether they read as a record is told by their resolution
    // (AliasResolutions), as the reading takes only a record that reads.
    static QByteArray StoredAlias(const DictionaryRef &stored);
    // The title in a stored form; empty when it holds none that reads, or one
    // longer than a name.
    static QString StoredTitle(const DictionaryRef &stored);
    // Whether the record of a stored form may ask the kinds of its item's
    // name as it is read: it keeps the kind it stored for a file found as
    // stored, and a folder's kind is no name's; a file that stored no kind
    // asks. (A file found where a folder was stored asks for itself.)
    static bool StoredKindWanted(const DictionaryRef &stored);
    // The icons of a stored form as the record reads them: their pictures'
    // bytes, each shared with the records of the same look, the pictures
    // made of them when first drawn, and why the icon and its mask cannot be
    // kept (empty when they can). Reads on any thread (StoredRecordsAhead);
    // raises as the reading of the section does.
    struct StoredIcons {
        QByteArray IconBytes, MaskBytes, DimmedBytes;
        std::shared_ptr<::Picture> Icon, Mask, Dimmed;
        QString Fault;
    };
    static StoredIcons ReadStoredIcons(const DictionaryRef &stored);
    ~ManagedFolder() override;
    ManagedFolder(const ManagedFolder &) = delete;
    ManagedFolder &operator=(const ManagedFolder &) = delete;

    // Kept with the record's stored form; nothing else reads them.
    QString Password;
    QString StatusText;
    QString ActionButtonCaption;
    bool ActionButtonEnabled = false;

    // Texts the information window computes and keeps here.
    QString FoldersText;
    QString FoldersLongText;
    QString FilesText;
    QString FilesLongText;
    QString CreationDate;
    QString ModificationDate;
    double FolderSize = 0;         // bytes
    bool SizeCalculated = false;   // FolderSize is current
    DictionaryRef Labels;          // cached sort labels

    // What a hide or show changes is kept together, with the record's own
    // part of it (below) right after.
    // The item's alias record, as bytes. After a hide or show it is made anew
    // when it is next needed (stored, resolved or asked for by GetAlias).
    QByteArray FolderAliasRecord;
    QString FolderPath;   // absolute path of the item's folder
    QString FolderKind;   // "Folder", or the kind of file
    bool FolderDirectory = false;
    // The last resolution, or the last re-reading, found no existing item.
    bool FolderMissing = false;

    // The icon at the size last asked for, its look while hidden, and the mask
    // kept with the stored form; nil until built.
    std::shared_ptr<::Picture> FolderIcon;
    std::shared_ptr<::Picture> FolderIconDimmed;
    std::shared_ptr<::Picture> FolderIconMask;

    // The title without a leading dot (resolving the item when needed).
    QString FolderTitle();
    void SetFolderTitle(const QString &title);
    // The item, found again through the alias when it is gone; nil when missing.
    FolderItemRef Folder();
    // The record's first item. A record that knows the folder of its item
    // keeps it: it finds items in that folder alone.
    void SetFolder(FolderItemRef item);
    std::optional<Date> FolderCreationDate();
    void SetFolderCreationDate(const std::optional<Date> &date);
    std::optional<Date> FolderModificationDate();
    void SetFolderModificationDate(const std::optional<Date> &date);
    std::shared_ptr<::Picture> ActualFolderIcon();
    bool InfoProcessed();
    void SetInfoProcessed(bool processed);
    // Visible when the item's name does not begin with "."; a missing item
    // answers as it was last seen.
    bool FolderVisible();
    void SetFolderVisible(bool visible);
    // Counts each change of an answer FolderVisible gave already, of any
    // record, and each item taken in place of one it answered for: counts
    // of what was answered hold while this count does.
    static std::uint64_t VisibilityChanges();
    // The user has been told that the item is missing.
    bool NoticeMissingFolder() const { return mNoticeMissingFolder; }
    void SetNoticeMissingFolder(bool notice);

    // The item found through the alias record, or nil; nil for a refused
    // record.
    FolderItemRef GetFolder();
    // A record read from a data file whose item is never renamed, being an
    // application or lying where nothing may be renamed: the code of that
    // refusal (Application, ContainsApplication or ReservedToSystem), else
    // Eligible. A refused record stays listed, shown as missing, and its hide
    // and show answer this code.
    FolderResult Refusal() const { return mRefusal; }
    // True when the record took a found item because it moved, was renamed or
    // came back (also when a read since the last pass took it), or when it
    // found the item newly missing (NoticeIfMissing).
    bool RefreshFolder();
    // When the last resolution found no item and the record does not show it
    // missing yet: the record lets go of its item and shows it missing from
    // now on (status, icons); true then, false when nothing changed.
    bool NoticeIfMissing();
    // A fresh alias record of the item; the current one when none can be made.
    QByteArray GetAlias(const FolderItemRef &item, bool fresh);
    // Re-reads everything the record takes from its item.
    void UpdateFolder();
    // The type of the record's file, which only its contents tell, has been
    // read (AwaitedTypes): the kind and icons shown meanwhile are replaced.
    // What was read is the answer, a file found unreadable included (which
    // keeps the kind it shows): the record does not ask again for it.
    void ContentTypeRead(const ContentTypes::Type &read);
    // The item changed on disk.
    void Changed();

    // Hiding and showing; each answers a code of FolderResult. A command over
    // many items holds their folders open for them all (held). A rename is
    // made in the folder that holds the item, held open, once the name there
    // is found to be the record's own object; another object under that name
    // is never renamed, and the record's item then counts as missing.
    FolderResult Hide(bool silent, HeldFolders *held = nullptr);
    FolderResult Show(bool silent, HeldFolders *held = nullptr);
    // This run renamed the item hidden, and it is hidden still: no other
    // record of it may exist when this run keeps no list.
    bool HiddenHere() { return mHiddenHere && !FolderVisible(); }
    // The system's error number of the last rename that failed (0: none
    // yet), which a report of FolderResult::Unexpected gives as its cause.
    int RenameError() const { return mRenameError; }
    // Where the other item that a rename met under the item's name was left
    // (FolderResult::OtherLeftRenamed); empty after any other rename.
    const QString &OtherLeftAt() const { return mOtherLeftAt; }
    FolderResult ToggleVisibility();
    void UpdateFinder();
    // The part of the name before its last "." (base) or after it.
    static QString StripExtension(const QString &name, bool base);

    // Opening and revealing in the file manager; each answers a code. A
    // desktop that fails only after its answer was due (Done was answered)
    // is heard by `late`, with the code an answer at once would have given.
    using LateResult = std::function<void(FolderResult)>;
    FolderResult OpenInFinder(LateResult late = {});
    FolderResult RevealInFinder(LateResult late = {});

    // Resolutions counted over all records; every tenth resolves with option 1.
    static int Attempts();

    // The stored form, and what is done with a failure met while reading one:
    // by its ErrorNumber, 1 (an incomplete section) is ignored; every other
    // passes on as a StoredRecordError for the application to show, as the
    // other stored records' do: below 0 fatal with its message, 0 with the
    // last-resort alert's text, above 1 not fatal with its message as the
    // alert's text. The record shows nothing itself.
    DictionaryRef toDictionary() override;
    // The stored form with each section that did not change since the last
    // call kept as the same frozen dictionary.
    DictionaryRef StoredForm() override;
    virtual void HandleError(const RuntimeException &error);

    // Icons. The largest the views draw, in pixels a side: no icon is built
    // larger, and a stored one that is is not read.
    static constexpr int kLargestIcon = 128;
    // Picture gives the icon-view picture for an area (16, 32 or 128
    // pixels, translucent while hidden); SetFolderIcon builds the icon and its
    // translucent copy at a size; GenericIcon and MissingIcon are the program's
    // own pictures of the item (1 big, 2 small, other: the large image).
    PictureRef Picture(int width, int height) override;
    void SetFolderIcon(int size);
    PictureRef GenericIcon(int selector);
    PictureRef MissingIcon(int selector);
    static PictureRef TransparentMask(const PictureRef &picture);   // nil: NilObjectException
    PictureRef SmallIcon() override;
    PictureRef BigIcon() override;

    // The texts of the status and of the sort labels.
    static QString kVisible() { return text("kVisible", "Visible"); }
    static QString kInvisible() { return text("kInvisible", "Invisible"); }
    static QString kMissing() { return text("kMissing", "Missing"); }
    static QString kNameLabel() { return text("kNameLabel", "Name"); }
    static QString kModificationLabel() { return text("kModificationLabel", "Date Modified"); }
    static QString kCreationLabel() { return text("kCreationLabel", "Date Created"); }
    static QString kSizeLabel() { return text("kSizeLabel", "Size"); }
    static QString kKindLabel() { return text("kKindLabel", "Kind"); }
    static QString kLabelLabel() { return text("kLabelLabel", "Label"); }

    // What the views ask of the item.
    QString Name() override;
    void SetName(const QString &value) override;
    void SetPicture(const PictureRef &value) override;
    DictionaryRef DragData() override;
    void SetDragData(const DictionaryRef &value) override;
    Variant SortData(int index) override;
    int SortIndex(const QString &label) override;
    QString SortLabel(int index);
    DictionaryRef SortLabels();
    // The table SortLabels keeps, made anew: sort key (0 to 5) to label, in key
    // order; for callers that need the labels without a record.
    static DictionaryRef SortLabelTable();
    DictionaryRef ListData() override;
    QString Status();
    // The size as text, as "1.5 KB" (the stored FolderSize is the bytes).
    QString FolderSizeText();
    // Whether the item may leave the window: Ok, else a question
    // (ConfirmRemoveMissing) or a refusal (Hidden) for the user.
    FolderReport RemoveCheck();
    // Opens the item in the file manager, showing it first when it is hidden
    // and the setting asks for it; showAttempted tells whether it did. A
    // late failure of the desktop is heard by `late` (OpenInFinder).
    FolderReport Open(bool &showAttempted, LateResult late = {});
    bool Visible() override;

private:
    static QString text(const char *name, const char *english)
    {
        return LocalizedStrings::Get(QStringLiteral("ManagedFolder.") + QLatin1String(name),
                                     QString::fromUtf8(english));
    }
    // Folder for what the views show: an item known to be missing is not
    // looked for again, and a look the watch still vouches for is not taken
    // again (lookHolds).
    FolderItemRef shownFolder();
    void dropCachedInfo();
    QByteArray freshAlias(const FolderItem &item, const FolderItem::Identity &id, const FolderItem::Identity &folder,
                          const MountedVolumes::Place &volume = {});
    QByteArray ownAlias(const FolderItem &item, const FolderItem::Identity &id);
    // Another record holds the item of the path, or held it when last seen,
    // and not as the very item whose object is `object` (AliasRecord::NameHeld).
    bool heldByAnother(const QString &path, const FolderItem::Identity &object) const;
    bool differsFrom(const FolderItemRef &found);
    FolderResult refusedBeforeRenaming(const FolderItemRef &item, bool silent, HeldFolders &held,
                                       const HeldFolders::Folder *&folder);
    bool placeRefused() const { return mRefusal != FolderResult::Eligible; }
    void refuseStoredItem(const FolderItemRef &found, const FolderItem::Status &look);
    FolderItemRef getFolder(FolderItem::Status &look, QString *another = nullptr);
    FolderItemRef ownFolder();
    FolderItem::Identity heldIdentity() const;
    bool isOwn(const FolderItem::Identity &id) const;
    // The folder is the one the record's item lies in; none is where the
    // record knows none.
    bool isOwnFolder(const FolderItem::Identity &id) const;
    // The folder held open is on the volume the record knows, at the
    // record's place there; any is, where the record knows none.
    bool isOnOwnVolume(int folderFd) const;
    // Takes a look at the item: it is there, and is the record's own.
    bool lookIsOwn();
    void tellAnotherInPlace(const QString &path);
    // The folder that holds the record's own object under the item's name,
    // held open so that the check and the rename are made in one folder.
    const HeldFolders::Folder *folderHolding(const FolderItem &item, HeldFolders &held);
    void takeFolder(FolderItemRef item, const FolderItem::Status &look);
    void leaveFolder();
    void noteHeldItemChange();
    QString titleFrom(const FolderItemRef &item);
    std::optional<FolderResult> renameAsLooked(bool hide, bool silent, HeldFolders &held);
    CheckedRename::Outcome renamed(FolderItem &item, CheckedRename::Change change, int folderFd,
                                   const QString &newName = QString());
    FolderResult anotherInPlace(const QString &path, bool silent);
    void takeCopiedUp(const FolderItem::Identity &id);
    void refreshAlias();
    FolderResult renameFailed(const FolderItemRef &item);
    bool renameToNumberedName(const FolderItemRef &item, const QString &plainName, int folderFd, bool silent,
                              FolderResult &code);
    void updateFolder(const FolderItem::Status &look, bool aliasNow = true);
    void takeLook();
    bool lookHolds();
    QString kindOf(bool directory);
    QString kindByContents();
    QString kindShownMeanwhile() const;
    QString storedKind();
    bool storedKindHolds(const FolderItemRef &found, const AliasRecord &alias) const;
    void rememberKind(qsizetype length, const QString &kind);
    void forgetNamedKinds();
    void keepTitle();
    void takeTitle(QStringView name);
    void takeRenamedItem();
    // Two names give a file of unchanged content the same type.
    static bool sameTypeByName(const QString &before, const QString &after);
    // sameTypeByName of the names before and after the last rename; kept for
    // a name and its toggled name (see mToggledType).
    bool renameKeptType();
    FolderResult askFinder(bool reveal, LateResult late);

    int folderIconWidth() const;
    void awaitIconType(const FolderItem &item);
    PictureRef bundlePicture(const QString &name, const QString &maskName);
    void readStatus(const DictionaryRef &stored);
    void readUIElements(const DictionaryRef &stored);
    void readFolderInfo(const DictionaryRef &stored);
    void readFolderIcons(const DictionaryRef &stored);
    void readSection(const DictionaryRef &stored, void (ManagedFolder::*read)(const DictionaryRef &),
                     const QString &message);
    // With `kept`, an unchanged section is the one kept there (KeptDictionary).
    DictionaryRef iconsDictionary(DictionaryRef *kept);
    void measureSize();

    // What each hide and show reads comes first, together.
    FolderItemRef mFolder;
    // The last look at mFolder, taken by Folder and UpdateFolder, so that one
    // operation asks the file system once for what it needs to know.
    FolderItem::Status mLook;
    // mLook was taken while the item was watched, so the watch tells whether
    // it still holds (MyFolderNotification::AttributesChanged).
    bool mLookCurrent = false;
    // While the stored form is made, one look at the item answers all that
    // it reads of the item (its existence, name and dates): mLook, taken of
    // mHeldLookOf.
    bool mHoldLook = false;
    const FolderItem *mHeldLookOf = nullptr;
    bool lookHeld() const { return mHoldLook && mFolder && mHeldLookOf == mFolder.get(); }
    // FolderAliasRecord is still to be made for mFolder, the item renamed
    // under mAliasId (see refreshAlias).
    bool mAliasStale = false;
    // The title is the name of mFolder as the last update found it, taken
    // from the item when it is read (see keepTitle).
    bool mTitleIsName = false;
    // The item's name before the last rename the record made.
    QString mNameBeforeRename;
    bool mFolderVisible = false;
    // A hide of this run renamed the item; a show clears it (HiddenHere).
    bool mHiddenHere = false;
    int mRenameError = 0;
    QString mOtherLeftAt;
    // FolderVisible has answered: a change from here on is counted.
    bool mVisibilityAnswered = false;
    void noteVisibility(bool visible);
    void noteFolderTaken();
    bool mNoticeMissingFolder = false;
    FolderResult mRefusal = FolderResult::Eligible;
    FolderItem::Identity mAliasId;
    // The kinds that the last two names gave by themselves, by the length of
    // the name (see kindOf).
    struct NamedKind {
        qsizetype Length = -1;
        QString Kind;
    };
    NamedKind mNamedKinds[2];
    // What the resolution that found mKindsAheadOf said of its name's kinds,
    // until the record takes the item (kindOf).
    const FolderItem *mKindsAheadOf = nullptr;
    FolderItem::NameKinds mKindsAhead;
    // A record read at launch: the file found where its alias record names
    // it, whose kind is the one stored (storedKindHolds), until the record
    // takes it (kindOf).
    const FolderItem *mStoredKindOf = nullptr;
    // FolderKind is the one the contents tell, or stands for it until they
    // are read (ContentTypeRead).
    bool mKindFromContents = false;
    // A record read at launch: the resolution ahead of its alias record,
    // taken as its status is read, until it looks for its item (getFolder);
    // then the record of the found item made anew there, until the record
    // takes mFreshAheadOf (updateFolder).
    std::optional<AliasResolutions::Resolution> mResolutionAhead;
    // The test of the place of mPlaceAheadOf that the resolution ahead made,
    // until the record tests its item (refuseStoredItem).
    const FolderItem *mPlaceAheadOf = nullptr;
    FolderResult mPlaceAhead = FolderResult::Eligible;
    const FolderItem *mFreshAheadOf = nullptr;
    QByteArray mFreshAhead;
    // Whether the name without its leading dot and the name with it give the
    // same type: hiding and showing ask it at every turn, and the type
    // database answers by comparing lists of names.
    struct ToggledType {
        QString Plain;   // the name without the dot; empty: nothing known
        bool Same = false;
    };
    ToggledType mToggledType;
    // Kept in the record itself, beside what it reads.
    std::optional<MyFolderNotification> fn;
    std::shared_ptr<::Picture> mBigIcon;
    std::shared_ptr<::Picture> mSmallIcon;
    QString mFolderTitle;
    // The record took another item since the last watch pass told the views.
    bool mHeldItemChanged = false;
    std::optional<Date> mFolderCreationDate;
    std::optional<Date> mFolderModificationDate;
    bool mInfoProcessed = false;
    DictionaryRef mDragData;
    int mIconSize = 0;   // the size the icon was last built at
    // The stored form's pictures as last encoded.
    PngBytes mIconPng;
    PngBytes mDimmedPng;
    PngBytes mMaskPng;
    // What the icon shows as it was last built (IconGetter::Look); empty when
    // it cannot be told, as for an icon read from the data file.
    QString mIconLook;
    // The stored form's pictures as last written, with the icon they encode and
    // what it showed. A hide or show that drops the icon (one read from the
    // data file, or a new type) may leave the item looking as before under its
    // new name: then they are written again as they are, without drawing or
    // encoding anything.
    struct WrittenIcons {
        std::shared_ptr<::Picture> Icon;
        QString Look;
        bool Read = false;   // read from the data file, not encoded here
        QByteArray IconBytes, DimmedBytes, MaskBytes;
    };
    WrittenIcons mWritten;
    QString lookAt(int size);
    DictionaryRef writtenIcons(DictionaryRef *kept) const;
    // The sections of the stored form as StoredForm last gave them, frozen.
    struct StoredSections {
        DictionaryRef Status, UIElements, Info, Icons;
    };
    StoredSections mStored;
    DictionaryRef storedForm(StoredSections *kept);
    // Every record is known by the path it holds while it exists, so that none
    // takes its object under a name that another holds (heldByAnother): a
    // burst of records found under new names asks one look-up each. The path
    // is told again wherever the item held, or the alias record of a record
    // that holds none, changes (notePath).
    struct Enlisted {
        explicit Enlisted(const ManagedFolder *record) : Record(record) {}
        ~Enlisted();
        Enlisted(const Enlisted &) = delete;
        Enlisted &operator=(const Enlisted &) = delete;
        void Hold(const QString &path);
        const ManagedFolder *Record;
        QString Path;
    };
    Enlisted mEnlisted{this};
    QString heldPath() const;
    void notePath() { mEnlisted.Hold(heldPath()); }
};

using ManagedFolderRef = std::shared_ptr<ManagedFolder>;
