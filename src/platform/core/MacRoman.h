#pragma once

#include <QByteArray>
#include <QString>

// The Mac OS Roman text encoding, in which the preferences file keeps its texts.
namespace MacRoman {
// A character that Mac OS Roman lacks becomes "?".
QByteArray FromUnicode(const QString &text);
QString ToUnicode(const QByteArray &bytes);
}
