#pragma once

#include <QString>
#include <ostream>

// Readable texts in the messages of failed expectations (lists of texts too).
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
