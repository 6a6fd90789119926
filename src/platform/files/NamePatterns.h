#pragma once

#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <map>
#include <memory>
#include <vector>

// The file-name patterns of the shared type database, read from the globs2
// file beside each mime.cache of the folders the database reads, to answer
// cheaply whether any of them may match a name. The database matches a name
// that none of its plain patterns ("*.txt", "Makefile") matches against its
// few wildcard patterns ("*.[1-9]", "README*") by compiling each one anew:
// about 90 microseconds a name, most names without an extension among them,
// which once for each of thousands of items holds the GUI thread up for
// seconds. A name no pattern may match gives no type by its name; one that
// may is left to the database, whose answer counts. Case is ignored, so that
// a pattern that heeds it may match more names here, never fewer.
class NamePatterns {
public:
    // The patterns of the database as the files stand, read again when one of
    // them changes (looked at every few seconds, as the database does); nil
    // when they cannot all be read here: the database reads other folders or
    // its own copy, and is then asked of every name.
    static std::shared_ptr<const NamePatterns> Current();
    // The patterns of the folders given, each holding a mime.cache and the
    // globs2 it was made with; nil when one cannot be read, or when none
    // holds the freedesktop.org types (the database then uses its own copy).
    static std::shared_ptr<const NamePatterns> Read(const QStringList &folders);

    // Whether a pattern may match the name, case aside.
    bool MayMatch(QStringView name) const;

private:
    bool add(const QString &pattern);

    QSet<QString> mNames;                       // plain names, in lower case
    std::map<qsizetype, QSet<QString>> mEnds;   // "*" and an ending, by its length
    std::vector<QRegularExpression> mWildcards;
};
