#pragma once

#include <QDateTime>
#include <QString>

// A moment, kept as seconds since 1970-01-01 00:00 UTC in a double, with the
// offset from UTC (in hours) it was read or made in.
class Date {
public:
    Date();   // now
    explicit Date(double totalSeconds, double gmtOffsetHours = 0.0);
    static Date Now();
    static Date FromQDateTime(const QDateTime &dt);

    double TotalSeconds = 0.0;
    double GMTOffset = 0.0;

    QDateTime ToQDateTime() const;   // local time zone
    // ISO 8601 with its offset; reads back to the same TotalSeconds.
    QString ToISO8601() const;
    // A text whose offset lies beyond kMaxOffsetHours gives the same moment
    // with the offset 0.
    static bool FromISO8601(const QString &text, Date &out);
    static constexpr double kMaxOffsetHours = 14.0;
    QString ShortDate() const;
    QString ShortTime() const;
    QString LongDate() const;
    QString SQLDateTime() const;   // "YYYY-MM-DD HH:MM:SS", local

    bool operator==(const Date &o) const { return TotalSeconds == o.TotalSeconds; }
    bool operator<(const Date &o) const { return TotalSeconds < o.TotalSeconds; }
};
