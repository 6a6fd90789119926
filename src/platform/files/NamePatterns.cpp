#include "platform/files/NamePatterns.h"

#include "platform/files/FileStamp.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>
#include <algorithm>
#include <optional>

namespace {
// How often the database looks whether its files changed; so do we.
constexpr qint64 kCheckMilliseconds = 5000;
// Later versions of the database also read types built into the program
// from here, which no globs2 describes.
const char kBuiltInTypes[] = ":/qt-project.org/qmime";

struct State {
    QMutex Lock;
    bool Read = false;
    QElapsedTimer Checked;
    QStringList Folders;
    std::vector<FileStamp> Stamps;
    std::shared_ptr<const NamePatterns> Patterns;
};

State &state()
{
    static State s;
    return s;
}

// The database's folders, as it finds them.
QStringList databaseFolders()
{
    return QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("mime"),
                                     QStandardPaths::LocateDirectory);
}

std::vector<FileStamp> stampsOf(const QStringList &folders)
{
    std::vector<FileStamp> stamps;
    for (const QString &folder : folders) {
        stamps.push_back(FileStamp::Of(folder + QStringLiteral("/mime.cache")));
        stamps.push_back(FileStamp::Of(folder + QStringLiteral("/globs2")));
    }
    return stamps;
}

bool isWildcard(QChar c)
{
    return c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('[');
}

// The pattern of a line "weight:type:pattern[:flags]"; empty for a line that
// holds none (a comment, a type whose patterns were all taken away).
// Nothing is answered of a line that cannot be read.
std::optional<QString> patternOf(const QByteArray &bytes)
{
    const QString line = QString::fromUtf8(bytes).trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
        return QString();
    QStringList fields = line.split(QLatin1Char(':'));
    if (fields.size() < 3)
        return std::nullopt;
    if (fields.size() > 3)
        fields.removeLast();   // the flags ("cs": case heeded)
    const QString pattern = fields.mid(2).join(QLatin1Char(':'));
    return pattern == QLatin1String("__NOGLOBS__") ? QString() : pattern;
}
}

std::shared_ptr<const NamePatterns> NamePatterns::Current()
{
    State &s = state();
    const QMutexLocker lock(&s.Lock);
    if (s.Read && !s.Checked.hasExpired(kCheckMilliseconds))
        return s.Patterns;
    s.Checked.start();
    const QStringList folders = databaseFolders();
    std::vector<FileStamp> stamps = stampsOf(folders);
    if (s.Read && folders == s.Folders && stamps == s.Stamps)
        return s.Patterns;
    s.Read = true;
    s.Folders = folders;
    s.Stamps = std::move(stamps);
    s.Patterns = QFileInfo::exists(QLatin1String(kBuiltInTypes)) ? nullptr : Read(folders);
    return s.Patterns;
}

std::shared_ptr<const NamePatterns> NamePatterns::Read(const QStringList &folders)
{
    auto patterns = std::make_shared<NamePatterns>();
    bool freedesktop = false;
    for (const QString &folder : folders) {
        QFile globs(folder + QStringLiteral("/globs2"));
        if (!QFileInfo::exists(folder + QStringLiteral("/mime.cache")) || !globs.open(QIODevice::ReadOnly))
            return nullptr;
        freedesktop = freedesktop || QFileInfo::exists(folder + QStringLiteral("/packages/freedesktop.org.xml"));
        while (!globs.atEnd()) {
            const std::optional<QString> pattern = patternOf(globs.readLine());
            if (!pattern || (!pattern->isEmpty() && !patterns->add(*pattern)))
                return nullptr;
        }
        if (globs.error() != QFileDevice::NoError)
            return nullptr;
    }
    return freedesktop ? patterns : nullptr;
}

// A plain name, "*" and a plain ending, or anything else, which is matched
// as the database matches it. False for a pattern that cannot be.
bool NamePatterns::add(const QString &pattern)
{
    const QString lower = pattern.toLower();
    const QStringView ending = lower.startsWith(QLatin1Char('*')) ? QStringView(lower).sliced(1) : QStringView();
    if (std::none_of(lower.cbegin(), lower.cend(), isWildcard)) {
        mNames.insert(lower);
    } else if (!ending.isEmpty() && std::none_of(ending.cbegin(), ending.cend(), isWildcard)) {
        mEnds[ending.size()].insert(ending.toString());
    } else {
        QRegularExpression wildcard(QRegularExpression::wildcardToRegularExpression(lower),
                                    QRegularExpression::CaseInsensitiveOption);
        if (!wildcard.isValid())
            return false;
        // Compiled once here, so that threads that match at once only read it.
        wildcard.optimize();
        mWildcards.push_back(std::move(wildcard));
    }
    return true;
}

bool NamePatterns::MayMatch(QStringView name) const
{
    const QString lower = name.toString().toLower();
    if (mNames.contains(lower))
        return true;
    for (const auto &[length, ends] : mEnds) {
        if (length > lower.size())
            break;
        if (ends.contains(QString::fromRawData(lower.constData() + lower.size() - length, length)))
            return true;
    }
    return std::any_of(mWildcards.cbegin(), mWildcards.cend(),
                       [&lower](const QRegularExpression &wildcard) { return wildcard.match(lower).hasMatch(); });
}
