#pragma once

#include "platform/core/Dictionary.h"

#include <QByteArray>
#include <QString>

// The texts and numbers of a section of a managed item's stored form, each
// read as StoredText bounds it: one longer or larger than it can ever be is
// dropped with a console line that names the record by the path its alias
// record gives.
class StoredRecordTexts {
public:
    StoredRecordTexts(DictionaryRef section, QByteArray alias);

    // The text under the key, at most `mostBytes` long; `what` and `bound`
    // name it and what it stands for in the console line.
    QString Bounded(const QString &key, qsizetype mostBytes, const QString &what, const QString &bound) const;
    // One of the short texts the program writes of an item.
    QString Phrase(const QString &key, const QString &what) const;
    // The stored title; one longer than a name gives way to the name the
    // alias record gives, without its leading dot, as a found item's name
    // does.
    QString Title() const;
    // A size in bytes; any number that is none (below 0, past 2^63, not a
    // number) reads as 0, and the item is measured again when asked.
    double Size(const QString &key) const;

private:
    QString about(const QString &what) const;
    QString listedPath() const;

    DictionaryRef mSection;
    QByteArray mAlias;
};
