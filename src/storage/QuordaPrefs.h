#pragma once

#include "platform/core/Date.h"
#include "platform/core/Dictionary.h"
#include "platform/files/FolderItem.h"
#include "storage/PrefsIntArray.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

// The typed key/value store of the settings: one program version's section of
// the preferences file. The file holds the sections one after another from
// offset 0, then a directory of rows (version label, end offset of its section);
// its last four bytes give the directory's start. Texts are Mac OS Roman with
// each byte's two halves exchanged; numbers are big-endian. A file whose layout
// cannot be trusted, or that is no regular file, raises
// UnsupportedFormatException; a missing or unreadable file gives an empty store
// (ReadError tells the two apart).
class QuordaPrefs {
public:
    // Type bytes of the stored values.
    enum ValueType : std::uint8_t {
        kTypeInt32 = 2,
        kTypeDouble = 5,
        kTypeDate = 7,
        kTypeString = 8,
        kTypeBoolean = 11,
        kTypeIntArray = 20
    };
    // Larger files count as unsupported.
    static constexpr qint64 kMaxFileSize = 16LL * 1024 * 1024;

    QuordaPrefs(FolderItemRef f, const QString &v);
    // When the section of v is empty, takes over the section of `old` and writes
    // it at once as the section of v (Imported is then True).
    QuordaPrefs(FolderItemRef f, const QString &v, const QString &old);
    // Writes unsaved changes; a failure is logged, never thrown.
    virtual ~QuordaPrefs();
    QuordaPrefs(const QuordaPrefs &) = delete;
    QuordaPrefs &operator=(const QuordaPrefs &) = delete;

    // Replaces this version's section in one step, keeping the other versions'
    // sections; a link is written through, the file it leads to replaced in
    // its own folder. IOException, UnsupportedFormatException (the file
    // changed into something unreadable), TypeMismatchException (a value
    // without a stored form) or RuntimeException (a link that leads to
    // nothing or into a loop, said in its message) leave the file as it was.
    virtual void writeToFile();

    // The value under the key in the asked kind, or the default (0, "", False,
    // 0.0, the current moment, an empty array, an empty String) when it is absent
    // or does not convert.
    virtual std::int32_t getIntValue(const QString &key) const;
    virtual QString getStrValue(const QString &key) const;
    virtual bool getBoolValue(const QString &key) const;
    virtual double getDblValue(const QString &key) const;
    virtual Date getDateValue(const QString &key) const;
    // The stored array itself, so changes to it change the stored value.
    virtual PrefsIntArrayRef getIntArrValue(const QString &key) const;
    virtual Variant getVariantValue(const QString &key) const;

    // Int32, Double, Date, String, Boolean or PrefsIntArray (TypeMismatchException
    // otherwise); a key of at most 255 bytes in Mac OS Roman
    // (InvalidArgumentException otherwise).
    virtual void setValue(const QString &key, const Variant &value);
    // An absent key is no failure and changes nothing.
    virtual void removeValue(const QString &key);
    virtual void removeAllValues();
    virtual bool isEmpty() const;
    virtual FolderItemRef getFolderItem() const;
    // The errno of a file that is there but could not be read (no right, an
    // I/O error); 0 when it was read or is missing.
    int ReadError() const { return mReadError; }

    QString version;
    FolderItemRef file;
    DictionaryRef read;
    bool changed = false;
    bool Imported = false;

protected:
    void readFromFile();
    // Exchanges the two halves of every byte; applied twice it gives the bytes back.
    static QByteArray scrambleKey(const QByteArray &bytes);

private:
    DictionaryRef readSection(const QString &label) const;

    mutable int mReadError = 0;
};
