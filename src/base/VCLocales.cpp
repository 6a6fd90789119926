/*
 * Maps the result codes of an update check to localized texts; both functions are plain lookups
 * that keep no state.
 */
#include "base/VCLocales.h"

QString VCLocales::MessageForCode(int code)
{
    switch (code) {
    case -1: return kPreferencesWDErrMsg1TEXT();
    case 0: return kPreferencesWDErrMsg2TEXT();
    case 1: return kPreferencesWDErrMsg3TEXT();
    case 100: return kPreferencesWDErrMsg4TEXT();
    case 101: return kPreferencesWDErrMsg5TEXT();
    case 103: return kPreferencesWDErrMsg6TEXT();
    case 104: return kPreferencesWDErrMsg7TEXT();
    default: return kPreferencesWDErrMsg8TEXT() + QStringLiteral("(%1)").arg(code);
    }
}

QString VCLocales::ExplanationForCode(int code, const QString &productName)
{
    if (code != 0)
        return {};
    return kPreferencesWDErrMsg2TEXTSmall().replace(QStringLiteral("<?\?\?\?>"), productName);
}
