#pragma once

#include "platform/core/LocalizedStrings.h"

#include <QString>

// The button captions that several windows share, and the word-form selector
// for templates such as "Open Selected Item||s".
namespace GlobalLocales {
SHADEBOX_LOCALIZED(GlobalLocales, kOk, "OK")
SHADEBOX_LOCALIZED(GlobalLocales, kCancel, "Cancel")
SHADEBOX_LOCALIZED(GlobalLocales, kRemove, "Remove")

// Every space-separated word of the template becomes its stem (the text before
// the first "|") followed by ending number `form` ("Item||s": form 1 "Item",
// form 2 "Items"); words without a bar stay as they are, spaces stay in place.
QString GetConstant(const QString &templateText, int form);

// A count as every window shows it: grouped as the user's locale groups
// ("20,000" in English, "20.000" in German).
QString Count(qint64 number);
}
