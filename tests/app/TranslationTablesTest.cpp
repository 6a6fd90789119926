// The translation tables that ship with the program: a table that leaves texts
// out would show its users menus half in one language and half in another.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {
QString readText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Every key the program looks up: the constants declared with
// SHADEBOX_LOCALIZED, direct lookups of a literal key, and the texts of the
// item record, which adds its own owner.
QSet<QString> keysAskedFor(const QString &sourceRoot)
{
    const QRegularExpression declared(QString::fromLatin1(R"re(SHADEBOX_LOCALIZED\((\w+),\s*(\w+),)re"));
    const QRegularExpression direct(QString::fromLatin1(R"re(LocalizedStrings::Get\(QStringLiteral\("([^"]+)"\))re"));
    const QRegularExpression itemText(QString::fromLatin1(R"re(\btext\("(k\w+)",)re"));
    QSet<QString> keys;
    QDirIterator it(sourceRoot, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString text = readText(path);
        for (const auto &m : declared.globalMatch(text))
            if (m.captured(1) != QLatin1String("Owner"))
                keys << m.captured(1) + QLatin1Char('.') + m.captured(2);
        for (const auto &m : direct.globalMatch(text))
            if (!m.captured(1).endsWith(QLatin1Char('.')))   // an owner that names its own keys
                keys << m.captured(1);
        if (path.endsWith(QLatin1String("/ManagedFolder.h")))
            for (const auto &m : itemText.globalMatch(text))
                keys << QStringLiteral("ManagedFolder.") + m.captured(1);
    }
    return keys;
}
}

TEST(TranslationTables, EveryShippedTableCoversEveryText)
{
    const QString root = QStringLiteral(SHADEBOX_SOURCE_ROOT);
    const QSet<QString> keys = keysAskedFor(root + QStringLiteral("/src"));
    // The gathering itself works: texts of each kind are found.
    for (const char *known : {"GlobalLocales.kOk", "MenuLocales.kMenuFile", "App.KLanguage", "ManagedFolder.kVisible"})
        ASSERT_TRUE(keys.contains(QString::fromLatin1(known))) << known;

    const QDir tables(root + QStringLiteral("/resources/locales"));
    for (const QString &name : tables.entryList({QStringLiteral("*.json")}, QDir::Files)) {
        SCOPED_TRACE(name.toStdString());
        const QJsonObject table = QJsonDocument::fromJson(readText(tables.filePath(name)).toUtf8()).object();
        QStringList missing;
        for (const QString &key : keys)
            if (!table.contains(key))
                missing << key;
        missing.sort();
        EXPECT_TRUE(missing.isEmpty()) << missing.size() << " texts untranslated, among them "
                                       << qPrintable(missing.mid(0, 5).join(QStringLiteral(", ")));
    }
}
