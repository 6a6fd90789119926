#include "storage/DataFile.h"

#include "platform/core/Dictionary.h"
#include "platform/core/Exceptions.h"
#include "platform/core/PageBuffer.h"
#include "platform/core/QuitRequest.h"
#include "platform/files/SpecialFolder.h"
#include "platform/threads/UsableCores.h"
#include "storage/DataFileBounds.h"
#include "storage/DataFileWriter.h"
#include "storage/EncryptedXmlFile.h"
#include "storage/StoredRecordError.h"
#include "storage/StreamedDictionaryRead.h"
#include "storage/WindowSet.h"
#include "storage/XMLDictionary.h"
#include "storage/XmlFaultPlace.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <optional>
#include <sys/stat.h>

namespace {
const QString kVendorFolder = QStringLiteral("Tessary");
const QString kProductFolder = QStringLiteral("Shadebox");
const QString kFileName = QStringLiteral("Application Settings");
// From this size on, the text is read as it is deciphered.
constexpr std::size_t kReadAsDeciphered = 1024 * 1024;
const QString kPasswordKey = QStringLiteral("kPassword");
const QString kWindowSetKey = QStringLiteral("kWindowSet");

// The path is a folder, or the nearest part of it that exists is one, so
// that the rest can be made.
bool canBeFolder(const QString &path)
{
    if (path.isEmpty() || !path.startsWith(QLatin1Char('/')))
        return false;
    for (QString at = path; !at.isEmpty(); at = at.section(QLatin1Char('/'), 0, -2)) {
        const QFileInfo info(at);
        if (info.exists())
            return info.isDir();
    }
    return true;
}

// What stands at the path, when it is something other than a file: a
// folder, a pipe, a device or a socket, as the user names it; empty for a
// file, or nothing there.
QString notAFile(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("a pipe");
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return QStringLiteral("a device");
    if (S_ISSOCK(st.st_mode))
        return QStringLiteral("a socket");
    return {};
}

// What a symbolic link at the path leads to when the file cannot be
// reached through it: nothing, or a loop of links, as the user is told it;
// empty when the path is no such link.
QString brokenLink(const QString &path, int readError)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISLNK(st.st_mode))
        return {};
    if (readError == ENOENT)
        return QStringLiteral("the path is a link that leads to nothing");
    if (readError == ELOOP)
        return QStringLiteral("the path is a link in a loop of links");
    return {};
}

FolderItemRef privateChild(const FolderItemRef &folder, const QString &name)
{
    FolderItemRef child = folder->Child(name);
    if (!child->Directory())
        SpecialFolder::CreatePrivateFolder(child->NativePath());
    return child;
}
}

StorageResult DataFile::Locate(FolderItemRef &file, SpecialFolder::FolderFailure *failure)
{
    file = nullptr;
    const QString support = SpecialFolder::ApplicationSupport();
    FolderItemRef base;
    SpecialFolder::FolderFailure why;
    if (SpecialFolder::CreatePrivateFolder(support, &why))
        base = FolderItem::FromPath(support);
    else if (SpecialFolder::CreatePrivateFolder(SpecialFolder::Preferences()))
        base = FolderItem::FromPath(SpecialFolder::Preferences());
    if (!base) {
        if (failure)
            *failure = why;
        return StorageResult::Failed(QStringLiteral("Data file can't be managed"), SystemErrorText(why.Error));
    }
    FolderItemRef shadebox = privateChild(privateChild(base, kVendorFolder), kProductFolder);
    file = shadebox->Child(kFileName);
    return StorageResult::Done();
}

QString DataFile::Place()
{
    const QString support = SpecialFolder::ApplicationSupport();
    return canBeFolder(support) ? support : SpecialFolder::Preferences();
}

FolderItemRef DataFile::Existing()
{
    const FolderItemRef file = In(Place() + QLatin1Char('/') + kVendorFolder + QLatin1Char('/') + kProductFolder);
    return file->Exists() ? file : nullptr;
}

FolderItemRef DataFile::In(const QString &folder)
{
    return FolderItem::FromPath(folder + QLatin1Char('/') + kFileName);
}

DataFile::DataFile(FolderItemRef file) : mFile(std::move(file)) {}

StorageResult DataFile::Read(QString &password, std::shared_ptr<WindowSet> &state) const
{
    return Take(Parse(), password, state);
}

DataFile::Parsed DataFile::Parse() const
{
    if (!mFile)
        return {StorageResult::Failed(QStringLiteral("Invalid xml data"), SystemErrorText(EIO)), nullptr, {}};
    return Parse(mFile->NativePath(), EncryptedXmlFile::CipherKey(), ReadingThreads());
}

int DataFile::ReadingThreads()
{
    return std::clamp(int(UsableCores()) - 1, 1, 4);
}

// The text, and the reading that reads it as it is deciphered: it ends
// before the text.
struct DataFile::Leftovers::Held {
    PageBuffer text;
    std::unique_ptr<StreamedDictionaryRead> streamed;
};

DataFile::Leftovers::Leftovers() : mHeld(std::make_unique<Held>()) {}

// The reading is over: its text's pages go back to the system rather than
// wait, resident, for another text to be read into them.
DataFile::Leftovers::~Leftovers()
{
    mHeld->streamed.reset();
    mHeld->text.GiveBack();
}

DataFile::Parsed DataFile::Parse(const QString &path, const QByteArray &key, int threads,
                                 const std::atomic<bool> *dropped)
{
    Leftovers leftovers;
    return Parse(path, key, threads, dropped, leftovers);
}

DataFile::Parsed DataFile::Parse(const QString &path, const QByteArray &key, int threads,
                                 const std::atomic<bool> *dropped, Leftovers &leftovers, KeystreamAhead *keystream)
{
    const QString invalidXml = QStringLiteral("Invalid xml data");
    auto stored = NewDictionary();
    // A large text is read into the dictionaries as it is deciphered, its
    // item list on `threads` workers, which start with the first part and
    // make their room ready while the rest is read.
    PageBuffer &text = leftovers.mHeld->text;
    FileStamp stamp;
    std::unique_ptr<StreamedDictionaryRead> &streamed = leftovers.mHeld->streamed;
    int readError = EncryptedXmlFile::ReadText(
        path, key, text, stamp,
        [&](char *plain, std::size_t size, std::size_t deciphered) {
            // A quit asked for meanwhile gives the reading up too: nothing
            // read so far is kept, and the file is left as it is.
            if ((dropped && dropped->load(std::memory_order_relaxed)) || QuitRequest::Asked())
                return false;
            if (!streamed && size >= kReadAsDeciphered)
                streamed = std::make_unique<StreamedDictionaryRead>(threads, size);
            if (streamed)
                streamed->Follow(plain, size, deciphered);
            return true;
        },
        keystream);
    std::optional<bool> loaded;
    if (!readError && streamed)
        loaded = streamed->LoadRuns(*stored, text.data(), text.size());
    // Changed while it was read in parts, or not to be read in runs after
    // their parses wrote into it: it is read again whole, as it is now, and
    // parsed once it is all in.
    if (readError == EAGAIN || (!readError && !loaded && streamed && streamed->TextWrittenInto())) {
        streamed.reset();
        readError = EncryptedXmlFile::ReadText(path, key, text, stamp);
    }
    // A file past the bound was written by another version, or is damaged:
    // it is left as it is, and the user told what to do.
    if (readError == EFBIG)
        return {StorageResult::Damaged(invalidXml,
                                       QStringLiteral("the file is larger than %1, the most that "
                                                      "Shadebox reads")
                                           .arg(DataFileBounds::SizeText(DataFileBounds::MaxFileSize()))),
                nullptr,
                {}};
    // Nor is what stands in the file's place when it is no file: the user is
    // told what it is, and to move it aside.
    if (readError == EINVAL)
        if (const QString what = notAFile(path); !what.isEmpty())
            return {StorageResult::Damaged(invalidXml, QStringLiteral("the path leads to %1, not to a file").arg(what)),
                    nullptr,
                    {}};
    if (const QString link = brokenLink(path, readError); !link.isEmpty())
        return {StorageResult::Damaged(invalidXml, link), nullptr, {}};
    // A file the user may not read is no damaged file: it is called what it
    // is, and the rights are what to set right.
    if (readError == EACCES)
        return {StorageResult::Unreadable(QStringLiteral("Shadebox's data file can't be read."),
                                          SystemErrorText(readError)),
                nullptr,
                {}};
    if (readError)
        return {StorageResult::Failed(invalidXml, SystemErrorText(readError)), nullptr, {}};
    // Nothing to be damaged in: the user is told so, not of a byte 0.
    if (text.size() == 0)
        return {StorageResult::Damaged(invalidXml, QStringLiteral("the file is empty")), nullptr, stamp};
    if (!loaded)
        loaded = XMLDictionary::LoadText(*stored, text.data(), text.size(), threads);
    if (!*loaded) {
        streamed.reset();
        text = PageBuffer();   // spent by the parse
        const qint64 faultAt = faultByte(path, key);
        if (faultAt < 0)
            return {StorageResult::Damaged(invalidXml, QStringLiteral("the file holds no list of settings")), nullptr,
                    stamp};
        return {StorageResult::Damaged(invalidXml, QStringLiteral("the file is damaged at byte %1").arg(faultAt)),
                nullptr, stamp};
    }
    return {StorageResult::Done(), stored, stamp};
}

StorageResult DataFile::Take(const Parsed &parsed, QString &password, std::shared_ptr<WindowSet> &state)
{
    if (!parsed.Result)
        return parsed.Result;
    if (!parsed.Stored)
        throw NilObjectException(QStringLiteral("DataFile.Parsed.Stored"));
    const Dictionary &stored = *parsed.Stored;
    // The password is taken before the window's state, so that it is known even
    // when the state is missing.
    QString entry = kPasswordKey;
    try {
        const Variant value = stored.Value(kPasswordKey);
        if (value.type() != Variant::Type::String)
            throw TypeMismatchException(kPasswordKey);
        password = value.StringValue();
        entry = kWindowSetKey;
        const DictionaryRef d = stored.Value(kWindowSetKey).As<Dictionary>();
        if (!d)
            throw NilObjectException(kWindowSetKey);
        state = std::make_shared<WindowSet>(d);
    } catch (const StoredRecordError &) {
        throw;
    } catch (const RuntimeException &) {
        // A missing key, or a value of the wrong kind anywhere in the state.
        return StorageResult::Damaged(QStringLiteral("Invalid data"),
                                      QStringLiteral("the entry \u201C%1\u201D is missing or damaged").arg(entry));
    }
    return StorageResult::Done();
}

// The fast reader only refuses a text: the file is read again and the place
// looked for in it.
qint64 DataFile::faultByte(const QString &path, const QByteArray &key)
{
    PageBuffer read;
    FileStamp stamp;
    if (EncryptedXmlFile::ReadText(path, key, read, stamp) != 0)
        read = PageBuffer();
    return XmlFaultPlace::Of(QByteArrayView(read.data(), qsizetype(read.size())));
}

// The text is enciphered and written a piece at a time as it is made: the
// whole of it, as large as the file, is never held at once.
StorageResult DataFile::Save(const QString &password, const WindowSet &state) const
{
    if (!mFile)
        return StorageResult::Failed(QStringLiteral("Can't save xml file"));
    const DictionaryRef stored = record(password, state);
    return EncryptedXmlFile::SaveMadeTextTo(mFile->NativePath(), [&stored](const EncryptedXmlFile::PieceSink &sink) {
        XMLDictionary::ExportText(stored, false, sink);
    });
}

void DataFile::SaveInBackground(const QString &password, const WindowSet &state, DataFileWriter &writer,
                                std::function<void(const StorageResult &)> done) const
{
    if (!mFile) {
        done(StorageResult::Failed(QStringLiteral("Can't save xml file")));
        return;
    }
    // The dictionaries are made here; their text is written on the writer's
    // thread, which alone holds them from now on, but for the frozen sections
    // that the records keep and only read.
    const DictionaryRef stored = record(password, state);
    writer.Write(mFile->NativePath(),
                 DataFileWriter::MakeCachedText([stored](XmlTextCache &cache, const EncryptedXmlFile::PieceSink &sink) {
                     XMLDictionary::ExportTextOnWorker(stored, false, &cache, sink);
                 }),
                 std::move(done));
}

DictionaryRef DataFile::record(const QString &password, const WindowSet &state)
{
    auto stored = NewDictionary();
    stored->SetValue(kPasswordKey, password);
    stored->SetValue(kWindowSetKey, state.toDictionary());
    return stored;
}
