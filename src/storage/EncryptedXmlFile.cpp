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

QByteArray crypt(const QByteArray &bytes)
{
    Rc4 rc4;
    rc4.Init(cipherKey());
    return rc4.Crypt(bytes);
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
        if (!File)
            throw NilObjectException(QStringLiteral("EncryptedXmlFile.File"));
        return std::make_shared<XmlDocument>(crypt(FileIO::ReadAll(File->NativePath(), kMaxFileSize)));
    } catch (const std::exception &) {
        return std::make_shared<XmlDocument>();
    }
}

StorageResult EncryptedXmlFile::SaveXml(const XmlDocument &document)
{
    try {
        if (!File)
            throw NilObjectException(QStringLiteral("EncryptedXmlFile.File"));
        // The text is made and enciphered before the file is touched.
        const QByteArray bytes = crypt(document.ToUtf8());
        FileIO::WriteAtomically(File->NativePath(), bytes);
        return StorageResult::Done();
    } catch (const std::exception &) {
        return StorageResult::Failed(QStringLiteral("Can't save xml file"));
    }
}
