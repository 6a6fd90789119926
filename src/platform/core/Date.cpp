/*
 * Converts a moment between seconds in a double, QDateTime and text. ToISO8601 writes in the
 * stored offset, whereas the short, long and SQL texts go through ToQDateTime and so show the
 * computer's local zone.
 */
#include "platform/core/Date.h"

#include "platform/core/Clock.h"

#include <QLocale>
#include <QTimeZone>
#include <cmath>

Date::Date() : Date(Now()) {}

Date::Date(double totalSeconds, double gmtOffsetHours) : TotalSeconds(totalSeconds), GMTOffset(gmtOffsetHours) {}

Date Date::Now()
{
    return Date(Clock::Now(), Clock::LocalOffsetHours());
}

Date Date::FromQDateTime(const QDateTime &dt)
{
    return Date(double(dt.toMSecsSinceEpoch()) / 1000.0, dt.offsetFromUtc() / 3600.0);
}

QDateTime Date::ToQDateTime() const
{
    // Rounded, since a double seldom holds a decimal fraction exactly and cutting it off could
    // lose a millisecond.
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(TotalSeconds * 1000.0)));
}

QString Date::ToISO8601() const
{
    // Qt takes the offset in whole seconds: 5.5 hours become 19800.
    const int offsetSeconds = int(std::lround(GMTOffset * 3600.0));
    QDateTime dt =
        QDateTime::fromMSecsSinceEpoch(qint64(std::llround(TotalSeconds * 1000.0)), QTimeZone(offsetSeconds));
    return dt.toString(Qt::ISODateWithMs);
}

bool Date::FromISO8601(const QString &text, Date &out)
{
    QDateTime dt = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(text, Qt::ISODate);
    if (!dt.isValid())
        return false;
    // Reached after a successful parse, so a text that cannot be read leaves out as it was.
    out = FromQDateTime(dt);
    // An offset no time zone has (beyond 14 hours) could not be written back:
    // the same moment is kept in UTC.
    if (std::abs(out.GMTOffset) > kMaxOffsetHours)
        out.GMTOffset = 0.0;
    return true;
}

QString Date::ShortDate() const
{
    return QLocale().toString(ToQDateTime().date(), QLocale::ShortFormat);
}

QString Date::ShortTime() const
{
    return QLocale().toString(ToQDateTime().time(), QLocale::ShortFormat);
}

QString Date::LongDate() const
{
    return QLocale().toString(ToQDateTime().date(), QLocale::LongFormat);
}

QString Date::SQLDateTime() const
{
    // A fixed pattern, so unlike the texts above it does not follow the user's locale.
    return ToQDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}
