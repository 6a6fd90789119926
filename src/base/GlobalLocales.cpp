#include "base/GlobalLocales.h"

#include <QLocale>
#include <QStringList>

namespace {
QString wordForm(const QString &word, int form)
{
    const QStringList fields = word.split(QLatin1Char('|'));
    if (fields.size() == 1)
        return word;
    const int ending = form;   // field form + 1, counted from 0 after the stem
    return fields.at(0) + (ending < fields.size() ? fields.at(ending) : QString());
}
}

QString GlobalLocales::GetConstant(const QString &templateText, int form)
{
    // No caller passes a form below 1; read it as the first form rather than
    // doubling the stem.
    const int chosen = form < 1 ? 1 : form;
    QStringList words = templateText.split(QLatin1Char(' '));
    for (QString &word : words)
        word = wordForm(word, chosen);
    return words.join(QLatin1Char(' '));
}

QString GlobalLocales::Count(qint64 number)
{
    return QLocale().toString(number);
}
