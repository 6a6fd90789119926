#include "storage/EncryptedXmlFile.h"

#include "platform/core/Exceptions.h"
#include "platform/files/FileIO.h"
#include "platform/core/Rc4.h"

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

StorageResult saveFailed()
{
    return StorageResult::Failed(QStringLiteral("Can't save xml file"));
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

QByteArray EncryptedXmlFile::GetText() const
{
    try {
        if (!File)
            throw NilObjectException(QStringLiteral("EncryptedXmlFile.File"));
        QByteArray bytes = FileIO::ReadAll(File->NativePath(), kMaxFileSize);
        crypt(bytes);
        return bytes;
    } catch (const std::exception &) {
        return QByteArray();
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
    try {
        if (!File)
            throw NilObjectException(QStringLiteral("EncryptedXmlFile.File"));
        // The text is enciphered before the file is touched.
        crypt(text);
        FileIO::WriteAtomically(File->NativePath(), text);
        return StorageResult::Done();
    } catch (const std::exception &) {
        return saveFailed();
    }
}
