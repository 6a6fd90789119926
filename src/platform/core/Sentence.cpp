/*
 * Trims the text's end before judging its last character.
 */
#include "platform/core/Sentence.h"

namespace Sentence {

QString Ended(const QString &text)
{
    QString ended = text;
    while (!ended.isEmpty() && ended.back().isSpace())
        ended.chop(1);
    static const QString kStops = QStringLiteral(".\u2026?!");
    if (!ended.isEmpty() && kStops.contains(ended.back()))
        return ended;
    // Empty or all-space text also comes here and gives a lone full stop.
    return ended + QLatin1Char('.');
}

}   // namespace Sentence
