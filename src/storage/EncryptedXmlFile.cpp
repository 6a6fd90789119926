#include "storage/EncryptedXmlFile.h"

#include "platform/core/Exceptions.h"
#include "platform/files/FileIO.h"
#include "platform/core/KeystreamAhead.h"
#include "platform/core/PageBuffer.h"
#include "platform/core/Rc4.h"
#include "storage/DataFileBounds.h"
#include "storage/EncipheredWrite.h"

#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <optional>

namespace {
QByteArray &cipherKey()
{
    static QByteArray key(EncryptedXmlFile::kDefaultCipherKey);
    return key;
}

void crypt(char *bytes, qsizetype size, const QByteArray &key)
{
    Rc4 rc4;
    rc4.Init(key);
    rc4.Crypt(bytes, size);
}

void crypt(QByteArray &bytes)
{
    crypt(bytes.data(), bytes.size(), cipherKey());
}

int readError(const std::exception &e)
{
    const auto *io = dynamic_cast<const IOException *>(&e);
    return io && io->ErrorNumber ? io->ErrorNumber : EIO;
}

StorageResult saveFailed(const QString &cause = {})
{
    return StorageResult::Failed(QStringLiteral("Can't save xml file"), cause);
}

// The making of a text, its failure told with its own message; one that
// brings none (a lack of memory, a failure of no text) is told as the text
// not made, with the cause it tells, else its kind.
StorageResult madeBy(const EncryptedXmlFile::MakePieces &make, const EncryptedXmlFile::PieceSink &sink)
{
    const QString notMade = QStringLiteral("The data file's text could not be made");
    try {
        make(sink);
        return StorageResult::Done();
    } catch (const RuntimeException &e) {
        return e.Message.isEmpty() ? StorageResult::Failed(notMade, e.TypeName()) : StorageResult::Failed(e.Message);
    } catch (const std::exception &e) {
        const QString cause = ExceptionCause(e);
        return StorageResult::Failed(notMade, cause.isEmpty() ? ExceptionTypeName(e) : cause);
    } catch (...) {
        return StorageResult::Failed(notMade);
    }
}
}

QByteArray EncryptedXmlFile::CipherKey()
{
    return cipherKey();
}

void EncryptedXmlFile::SetCipherKey(const QByteArray &key)
{
    Rc4().Init(key);   // refuses a key that RC4 cannot take
    cipherKey() = key;
}

// A file past the bound, or something other than a file, is refused before
// it is read: nothing is made ready for it.
std::size_t EncryptedXmlFile::ExpectedSize(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > DataFileBounds::MaxFileSize())
        return 0;
    return std::size_t(std::max<qint64>(info.size(), 0));
}

EncryptedXmlFile::EncryptedXmlFile(FolderItemRef file) : File(std::move(file)) {}

XmlDocumentRef EncryptedXmlFile::GetXml() const
{
    try {
        return std::make_shared<XmlDocument>(GetText());
    } catch (const std::exception &) {
        return std::make_shared<XmlDocument>();
    }
}

QByteArray EncryptedXmlFile::GetText(int *error) const
{
    try {
        if (!File)
            throw NilObjectException(QStringLiteral("EncryptedXmlFile.File"));
        QByteArray bytes = FileIO::ReadAll(File->NativePath(), DataFileBounds::MaxFileSize());
        crypt(bytes);
        return bytes;
    } catch (const std::exception &e) {
        if (error)
            *error = readError(e);
        return QByteArray();
    }
}

namespace {
// The file read and deciphered by `read`, which answers the stamp the file had;
// the errno when it could not be, 0 when it was.
template <typename Read>
int readDeciphered(FileStamp &stamp, Read read)
{
    try {
        stamp = read();
        return 0;
    } catch (const std::exception &e) {
        stamp = {};
        return readError(e);
    }
}
}

// Read whole and deciphered in place on this thread, with no keystream made
// ahead: for a file read again, or looked at for where it is damaged.
int EncryptedXmlFile::ReadText(const QString &path, const QByteArray &key, PageBuffer &text, FileStamp &stamp)
{
    return readDeciphered(stamp, [&] {
        const FileStamp read = FileIO::ReadInto(path, DataFileBounds::MaxFileSize(), text);
        crypt(text.data(), qsizetype(text.size()), key);
        return read;
    });
}

// The keystream is made ahead, in the room the text takes: deciphering is then
// an XOR of each part of the file as it arrives. The size known beforehand is
// only a guess at how much of the stream to make ahead.
int EncryptedXmlFile::ReadText(const QString &path, const QByteArray &key, PageBuffer &text, FileStamp &stamp,
                               const Plain &plain, KeystreamAhead *madeAhead)
{
    std::optional<KeystreamAhead> own;
    KeystreamAhead *keystream = madeAhead;
    std::size_t size = 0;
    const auto follow = [&](std::size_t deciphered) { return !plain || plain(keystream->Text(), size, deciphered); };
    const int error = readDeciphered(stamp, [&] {
        if (!keystream)
            keystream = &own.emplace(key, ExpectedSize(path));
        return FileIO::ReadInParts(
            path, DataFileBounds::MaxFileSize(),
            [&](std::size_t told) {
                size = told;
                keystream->Begin(size);
            },
            [&](const char *part, std::size_t count) {
                if (!keystream->Part(part, count, follow))
                    throw IOException(QStringLiteral("The reading was given up"), ECANCELED);
            });
    });
    // Whoever followed the text may still be reading it: a reading that
    // failed half-way hands it over too, where it lies, rather than wipe it.
    if (keystream)
        text = keystream->End();
    return error;
}

StorageResult EncryptedXmlFile::SaveXml(const XmlDocument &document)
{
    QByteArray text;
    try {
        text = document.ToUtf8();
    } catch (const std::exception &e) {
        return saveFailed(ExceptionCause(e));
    }
    return SaveText(std::move(text));
}

StorageResult EncryptedXmlFile::SaveText(QByteArray text)
{
    if (!File)
        return saveFailed();
    return SaveTextTo(File->NativePath(), std::move(text));
}

StorageResult EncryptedXmlFile::TooLarge()
{
    return StorageResult::Failed(
        QStringLiteral("Shadebox can't save a list this large."),
        QStringLiteral("its data file would be larger than %1, the most that Shadebox reads; remove items from the "
                       "list to save it")
            .arg(DataFileBounds::SizeText(DataFileBounds::MaxFileSize())));
}

StorageResult EncryptedXmlFile::SaveTextTo(const QString &path, QByteArray text)
{
    if (text.size() > DataFileBounds::MaxFileSize())
        return TooLarge();
    try {
        // The text is enciphered before the file is touched.
        crypt(text);
        FileIO::WriteAtomically(path, text);
        return StorageResult::Done();
    } catch (const IOException &e) {
        return saveFailed(SystemErrorText(e.ErrorNumber));
    } catch (const std::exception &e) {
        return saveFailed(ExceptionCause(e));
    }
}

// The writing's failures are told as a failed save, the making's with their
// own message. A text that passes the bound stops being made at the piece
// that passes it, and the new file goes.
StorageResult EncryptedXmlFile::SaveMadeTextTo(const QString &path, const MakePieces &make)
{
    std::optional<EncipheredWrite> out;
    try {
        out.emplace(path, cipherKey());
    } catch (const IOException &e) {
        return saveFailed(SystemErrorText(e.ErrorNumber));
    }
    std::optional<int> writeError;
    qint64 made = 0;
    bool tooLarge = false;
    const qint64 most = DataFileBounds::MaxFileSize();
    const PieceSink sink = [&](QByteArray piece) {
        made += piece.size();
        if (made > most) {
            tooLarge = true;
            throw IOException(QStringLiteral("The data file's text is too large"), EFBIG);
        }
        try {
            return out->Put(std::move(piece));
        } catch (const IOException &e) {
            writeError = e.ErrorNumber;
            throw;
        }
    };
    const StorageResult result = madeBy(make, sink);
    if (tooLarge)
        return TooLarge();
    if (!writeError && !result)
        return result;
    try {
        if (!writeError)
            out->Finish();
    } catch (const IOException &e) {
        writeError = e.ErrorNumber;
    }
    return writeError ? saveFailed(SystemErrorText(*writeError)) : StorageResult::Done();
}
