/*
 * Reads texts and sizes out of one stored section and lets no value past its limit. Bounded does
 * the checking for Phrase and Title, while Size checks its number itself. A dropped value is
 * reported through about, which reads the alias record only then, so a value within its limit
 * costs no such reading.
 */
#include "folders/StoredRecordTexts.h"

#include "base/StoredText.h"
#include "platform/core/Console.h"
#include "platform/files/AliasRecord.h"

#include <cmath>
#include <utility>

StoredRecordTexts::StoredRecordTexts(DictionaryRef section, QByteArray alias)
    : mSection(std::move(section)), mAlias(std::move(alias))
{
}

QString StoredRecordTexts::Bounded(const QString &key, qsizetype mostBytes, const QString &what,
                                   const QString &bound) const
{
    QString text = mSection->ValueRef(key).StringValue();
    // The record is named only when a text is dropped.
    if (StoredText::Fits(text, mostBytes))
        return text;
    return StoredText::Bounded(text, mostBytes, about(what), bound);
}

QString StoredRecordTexts::Phrase(const QString &key, const QString &what) const
{
    return Bounded(key, StoredText::kLongestPhrase, what, QStringLiteral("a phrase"));
}

QString StoredRecordTexts::Title() const
{
    const QString title = Bounded(QStringLiteral("kFolderTitle"), StoredText::kLongestName, QStringLiteral("title"),
                                  QStringLiteral("a name"));
    // An empty title has two causes: none was stored, which stays empty, or Bounded dropped one,
    // and only then does the alias record's name stand in.
    if (!title.isEmpty() || mSection->ValueRef(QStringLiteral("kFolderTitle")).StringValue().isEmpty())
        return title;
    const QString name = listedPath().section(QLatin1Char('/'), -1);
    // Only one dot goes: a path ending in /.notes gives notes. An alias record that does not read
    // gives an empty name.
    return name.startsWith(QLatin1Char('.')) ? name.sliced(1) : name;
}

double StoredRecordTexts::Size(const QString &key) const
{
    // As a double this literal rounds to 2^63, so 2^63 itself still passes.
    constexpr double kLargest = 9223372036854775807.0;
    const double stored = mSection->ValueRef(key).DoubleValue();
    if (std::isfinite(stored) && stored >= 0 && stored <= kLargest)
        return stored;
    Console::WriteLine(QStringLiteral("Shadebox: the stored %1 is dropped: %2 is no size in bytes")
                           .arg(about(QStringLiteral("size")), QString::number(stored)));
    return 0;
}

QString StoredRecordTexts::about(const QString &what) const
{
    const QString path = listedPath();
    if (path.isEmpty())
        return what + QStringLiteral(" of a listed item");
    return what + QStringLiteral(" of the item listed at ") + path;
}

QString StoredRecordTexts::listedPath() const
{
    AliasRecord record;
    return record.SetRecord(mAlias) ? record.Path() : QString();
}
