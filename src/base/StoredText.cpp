#include "base/StoredText.h"

#include "platform/core/Console.h"

bool StoredText::Fits(const QString &text, qsizetype mostBytes)
{
    // A text of more UTF-16 units than the bytes allowed is longer in UTF-8
    // too.
    return text.size() <= mostBytes && text.toUtf8().size() <= mostBytes;
}

QString StoredText::Bounded(const QString &text, qsizetype mostBytes, const QString &what, const QString &bound)
{
    if (Fits(text, mostBytes))
        return text;
    Console::WriteLine(QStringLiteral("Shadebox: the stored %1 is dropped: it is longer than %2 can be (%3 bytes)")
                           .arg(what, bound)
                           .arg(mostBytes));
    return {};
}
