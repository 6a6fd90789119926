#include "base/StoredText.h"

#include "platform/core/Console.h"

bool StoredText::Fits(const QString &text, qsizetype mostBytes)
{
    // A UTF-16 unit takes one to three bytes in UTF-8 (a pair of them four):
    // most texts are told by their length alone, and only one near the bound
    // is encoded.
    if (text.size() <= mostBytes / 3)
        return true;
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
