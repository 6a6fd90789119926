/*
 * Finds the text for a key in a table read from a JSON resource, falling back to the caller's
 * English. Each lookup first compares the preferred languages with those the cached table was
 * chosen for, and searches again when they differ. The test override comes before the system's
 * list.
 */
#include "platform/core/LocalizedStrings.h"

#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

namespace {
struct Table {
    QString language;
    QHash<QString, QString> texts;
};

QStringList &preferredOverride()
{
    static QStringList languages;
    return languages;
}

QStringList preferredLanguages()
{
    if (!preferredOverride().isEmpty())
        return preferredOverride();
    return QLocale::system().uiLanguages();
}

// Loads the table of a language tag ("de-CH" tries "de_CH", then "de").
bool loadTable(const QString &tag, Table &out)
{
    QString name = tag;
    name.replace(QLatin1Char('-'), QLatin1Char('_'));
    // For a plain tag such as "de" both candidates are the same name.
    const QStringList candidates{name, name.section(QLatin1Char('_'), 0, 0)};
    for (const QString &candidate : candidates) {
        QFile file(QStringLiteral(":/locales/%1.json").arg(candidate));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // Content that does not parse gives an empty object: the language still counts as found,
        // and its keys fall back to English.
        const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
        out.language = candidate;
        out.texts.clear();
        for (auto it = object.begin(); it != object.end(); ++it)
            out.texts.insert(it.key(), it.value().toString());
        return true;
    }
    return false;
}

// The table follows the preferred languages; it is looked up again only when
// they change, so reading a constant stays cheap.
const Table &currentTable()
{
    static Table table;
    static QStringList loadedFor;
    static bool loaded = false;
    const QStringList wanted = preferredLanguages();
    // The flag tells the first call from a later one whose list is empty like loadedFor.
    if (loaded && wanted == loadedFor)
        return table;
    // Starting from an empty English table drops the previous language's texts when no tag
    // matches.
    table = Table{QStringLiteral("en"), {}};
    for (const QString &tag : wanted) {
        // English has no table to load, so it ends the search: "en-US" before "de" gives English,
        // not German.
        if (tag.startsWith(QLatin1String("en")))
            break;
        if (loadTable(tag, table))
            break;
    }
    loadedFor = wanted;
    loaded = true;
    return table;
}
}

QString LocalizedStrings::Get(const QString &key, const QString &englishDefault)
{
    const Table &table = currentTable();
    const auto it = table.texts.constFind(key);
    return it == table.texts.constEnd() ? englishDefault : it.value();
}

QString LocalizedStrings::Language()
{
    return currentTable().language;
}

void LocalizedStrings::SetPreferredLanguagesForTesting(const QStringList &languages)
{
    preferredOverride() = languages;
}
