#include "storage/EncryptedXmlFile.h"

#include "platform/core/Exceptions.h"
#include "platform/files/FileIO.h"
#include "platform/core/Rc4.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace {
QByteArray &cipherKey()
{
    static QByteArray key(EncryptedXmlFile::kDefaultCipherKey);
    return key;
}

void crypt(QByteArray &bytes)
{
    Rc4 rc4;
    rc4.Init(cipherKey());
    rc4.Crypt(bytes.data(), bytes.size());
}

// The text of an open file, deciphered as it is read. The parser reads it in
// pieces, and RC4 deciphers a piece where the last one ended.
class DecipheringReader : public QIODevice {
public:
    DecipheringReader(int fd, qint64 maxSize) : mFd(fd), mLeft(maxSize)
    {
        mRc4.Init(cipherKey());
        open(QIODevice::ReadOnly);
    }
    ~DecipheringReader() override { ::close(mFd); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        for (;;) {
            const ssize_t n = ::read(mFd, data, std::size_t(std::min(maxSize, mLeft + 1)));
            if (n < 0 && errno == EINTR)
                continue;
            // A file that grew past the largest size ends as a failed read.
            if (n < 0 || n > mLeft)
                return -1;
            mLeft -= n;
            mRc4.Crypt(data, n);
            return n;
        }
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    int mFd;
    qint64 mLeft;
    Rc4 mRc4;
};

StorageResult saveFailed(const QString &cause = {})
{
    return StorageResult::Failed(QStringLiteral("Can't save xml file"), cause);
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
        QByteArray bytes = FileIO::ReadAll(File->NativePath(), kMaxFileSize);
        crypt(bytes);
        return bytes;
    } catch (const IOException &e) {
        if (error)
            *error = e.ErrorNumber ? e.ErrorNumber : EIO;
        return QByteArray();
    } catch (const std::exception &) {
        if (error)
            *error = EIO;
        return QByteArray();
    }
}

std::unique_ptr<QIODevice> EncryptedXmlFile::OpenText(int *error) const
{
    try {
        if (!File)
            throw NilObjectException(QStringLiteral("EncryptedXmlFile.File"));
        return std::make_unique<DecipheringReader>(FileIO::OpenToRead(File->NativePath(), kMaxFileSize), kMaxFileSize);
    } catch (const IOException &e) {
        if (error)
            *error = e.ErrorNumber;
        return nullptr;
    } catch (const std::exception &) {
        return nullptr;
    }
}

StorageResult EncryptedXmlFile::SaveXml(const XmlDocument &document)
{
    QByteArray text;
    try {
        text = document.ToUtf8();
    } catch (const std::exception &) {
        return saveFailed();
    }
    return SaveText(std::move(text));
}

StorageResult EncryptedXmlFile::SaveText(QByteArray text)
{
    if (!File)
        return saveFailed();
    return SaveTextTo(File->NativePath(), std::move(text));
}

StorageResult EncryptedXmlFile::SaveTextTo(const QString &path, QByteArray text)
{
    try {
        // The text is enciphered before the file is touched.
        crypt(text);
        FileIO::WriteAtomically(path, text);
        return StorageResult::Done();
    } catch (const IOException &e) {
        return saveFailed(SystemErrorText(e.ErrorNumber));
    } catch (const std::exception &) {
        return saveFailed();
    }
}
