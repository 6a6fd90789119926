#include "storage/DataFile.h"

#include "platform/core/Dictionary.h"
#include "platform/core/Exceptions.h"
#include "platform/files/SpecialFolder.h"
#include "storage/DataFileWriter.h"
#include "storage/EncryptedXmlFile.h"
#include "storage/StoredRecordError.h"
#include "storage/WindowSet.h"
#include "storage/XMLDictionary.h"

namespace {
const QString kPasswordKey = QStringLiteral("kPassword");
const QString kWindowSetKey = QStringLiteral("kWindowSet");

FolderItemRef privateChild(const FolderItemRef &folder, const QString &name)
{
    FolderItemRef child = folder->Child(name);
    if (!child->Directory())
        SpecialFolder::CreatePrivateFolder(child->NativePath());
    return child;
}
}

StorageResult DataFile::Locate(FolderItemRef &file)
{
    file = nullptr;
    const QString support = SpecialFolder::ApplicationSupport();
    FolderItemRef base;
    if (SpecialFolder::CreatePrivateFolder(support))
        base = FolderItem::FromPath(support);
    else if (SpecialFolder::CreatePrivateFolder(SpecialFolder::Preferences()))
        base = FolderItem::FromPath(SpecialFolder::Preferences());
    if (!base)
        return StorageResult::Failed(QStringLiteral("Data file can't be managed"));
    FolderItemRef shadebox = privateChild(privateChild(base, QStringLiteral("Tessary")), QStringLiteral("Shadebox"));
    file = shadebox->Child(QStringLiteral("Application Settings"));
    return StorageResult::Done();
}

DataFile::DataFile(FolderItemRef file) : mFile(std::move(file)) {}

StorageResult DataFile::Read(QString &password, std::shared_ptr<WindowSet> &state) const
{
    Dictionary stored;
    // The text is deciphered whole and parsed where it lies.
    if (!XMLDictionary::LoadText(stored, EncryptedXmlFile(mFile).GetText()))
        return StorageResult::Failed(QStringLiteral("Invalid xml data"));
    // The password is taken before the window's state, so that it is known even
    // when the state is missing.
    try {
        const Variant value = stored.Value(kPasswordKey);
        if (value.type() != Variant::Type::String)
            throw TypeMismatchException(kPasswordKey);
        password = value.StringValue();
        const DictionaryRef d = stored.Value(kWindowSetKey).As<Dictionary>();
        if (!d)
            throw NilObjectException(kWindowSetKey);
        state = std::make_shared<WindowSet>(d);
    } catch (const StoredRecordError &) {
        throw;
    } catch (const RuntimeException &) {
        // A missing key, or a value of the wrong kind anywhere in the state.
        return StorageResult::Failed(QStringLiteral("Invalid data"));
    }
    return StorageResult::Done();
}

StorageResult DataFile::Save(const QString &password, const WindowSet &state) const
{
    return EncryptedXmlFile(mFile).SaveText(text(password, state));
}

void DataFile::SaveInBackground(const QString &password, const WindowSet &state, DataFileWriter &writer,
                                std::function<void(const StorageResult &)> done) const
{
    if (!mFile) {
        done(StorageResult::Failed(QStringLiteral("Can't save xml file")));
        return;
    }
    writer.Write(mFile->NativePath(), text(password, state), std::move(done));
}

QByteArray DataFile::text(const QString &password, const WindowSet &state) const
{
    auto stored = NewDictionary();
    stored->SetValue(kPasswordKey, password);
    stored->SetValue(kWindowSetKey, state.toDictionary());
    return XMLDictionary::ExportText(stored, false);
}
