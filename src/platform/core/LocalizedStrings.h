#pragma once

#include <QString>
#include <QStringList>

// The lookup of the user interface's translated texts. Each language has one
// table, resources/locales/<language>.json, mapping keys such as
// "GlobalLocales.kOk" to texts. The language in use is the first of the user's
// preferred languages that has a table; a key without a translation yields the
// English default unchanged.
namespace LocalizedStrings {
QString Get(const QString &key, const QString &englishDefault);
// The language whose table is in use ("en" when none matches).
QString Language();
// Tests choose the preferred languages; an empty list returns to the system's.
void SetPreferredLanguagesForTesting(const QStringList &languages);
}

// Declares the getter of a localised text constant: a function named as the
// constant that reads "Owner.kName" with its English default at every call.
#define SHADEBOX_LOCALIZED(Owner, Name, English)                                                 \
    inline QString Name()                                                                        \
    {                                                                                            \
        return LocalizedStrings::Get(QStringLiteral(#Owner "." #Name), QStringLiteral(English)); \
    }
