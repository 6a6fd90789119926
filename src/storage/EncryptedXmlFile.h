#pragma once

#include "platform/files/FileStamp.h"
#include "platform/files/FolderItem.h"
#include "platform/core/XmlDocument.h"
#include "storage/StorageResult.h"

#include <QByteArray>
#include <cstddef>
#include <functional>
#include <memory>

class KeystreamAhead;
class PageBuffer;

// The data file: the UTF-8 XML text of one document passed whole through RC4,
// with no header, length or checksum. The cipher keeps the text from casual
// reading only; the file's permissions are what keep it private.
class EncryptedXmlFile {
public:
    // The key the data file has always been written with.
    static constexpr const char *kDefaultCipherKey = "rQzVmkeHtL";
    // The key of every read and write; the application may set another one
    // (1 to 256 bytes; InvalidArgumentException otherwise).
    static QByteArray CipherKey();
    static void SetCipherKey(const QByteArray &key);

    // Files larger than DataFileBounds::MaxFileSize() are neither read (EFBIG)
    // nor written (TooLarge).
    // The size a reading of the file at `path` expects: its size now; 0 when
    // it is not read at all (past the bound, or no file), so that nothing
    // sized by it is made before the reading refuses it.
    static std::size_t ExpectedSize(const QString &path);

    explicit EncryptedXmlFile(FolderItemRef file);

    FolderItemRef File;

    // The document read from File; a new empty document (no root element) when
    // the file is missing, unreadable or does not decipher to XML.
    XmlDocumentRef GetXml() const;
    // The deciphered text of File, read in one piece; empty when the file is
    // missing or unreadable (the errno goes to error when given).
    QByteArray GetText(int *error = nullptr) const;
    // The deciphered text of the file at `path` read with `key` into `text`,
    // deciphered where it lies; the errno when it could not be read, 0 when it
    // was (and then `stamp` is the file's as it was read). Touches no object of
    // the program, so that it may run on any thread.
    static int ReadText(const QString &path, const QByteArray &key, PageBuffer &text, FileStamp &stamp);
    // The same read a part at a time into the room of a keystream made ahead
    // with `key` (`keystream` when given, one made here otherwise): only the
    // deciphered text takes room. `plain`, when given, learns the text, the
    // file's size and how many of the text's first bytes are deciphered each
    // time more of them are, so that they may be worked on meanwhile (the
    // text keeps its place); when it answers false the reading is given up
    // with ECANCELED. A file whose size changes while it is read answers
    // EAGAIN: the text read so far is no use, and the file is to be read
    // again (the first ReadText reads it whole). A reading that fails after
    // `plain` learnt of the text leaves what it deciphered in `text`, in the
    // place `plain` was told, until the caller is done with it.
    using Plain = std::function<bool(char *text, std::size_t size, std::size_t plain)>;
    static int ReadText(const QString &path, const QByteArray &key, PageBuffer &text, FileStamp &stamp,
                        const Plain &plain, KeystreamAhead *keystream = nullptr);
    // Replaces File with the document in one step (folders 0700, file 0600).
    // On failure leaves the old file as it was and answers "Can't save xml file"
    // with the system's reason for the caller to show, or TooLarge.
    StorageResult SaveXml(const XmlDocument &document);
    // The same for the document's UTF-8 text, enciphered where it lies.
    StorageResult SaveText(QByteArray text);
    // The same for the file at `path`; touches no object of the program, so
    // that it may run on any thread.
    static StorageResult SaveTextTo(const QString &path, QByteArray text);
    // The same for a text that `make` gives a piece at a time, handing each
    // to the sink it is given, which answers room for the next (an empty
    // array when it has none): each piece is enciphered and written while the
    // rest is made (EncipheredWrite). A failure of `make` is the save's
    // failure, with its own message; a sink whose write has failed raises the
    // write's failure, so that the making stops.
    using PieceSink = std::function<QByteArray(QByteArray piece)>;
    using MakePieces = std::function<void(const PieceSink &sink)>;
    static StorageResult SaveMadeTextTo(const QString &path, const MakePieces &make);
    // What a save answers for a text past the bound, which nothing writes:
    // "Shadebox can't save a list this large." and what to do.
    static StorageResult TooLarge();
};
