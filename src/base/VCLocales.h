#pragma once

#include "platform/core/LocalizedStrings.h"

#include <QString>

// The texts of an update check's outcomes: the message for each result code, as
// the message box and the preferences window's status line show it, and the
// explanation that follows "no new version" in the message box.
namespace VCLocales {
SHADEBOX_LOCALIZED(VCLocales, kPreferencesWDErrMsg1TEXT, "An error occurred during connection.")
SHADEBOX_LOCALIZED(VCLocales, kPreferencesWDErrMsg2TEXT, "No new software update is available.")
SHADEBOX_LOCALIZED(VCLocales, kPreferencesWDErrMsg2TEXTSmall, "You have the latest available version of <?\?\?\?>.")
SHADEBOX_LOCALIZED(VCLocales, kPreferencesWDErrMsg3TEXT, "An error occurred: remote version file error.")
SHADEBOX_LOCALIZED(VCLocales, kPreferencesWDErrMsg4TEXT, "An error occurred: no network is available.")
SHADEBOX_LOCALIZED(VCLocales, kPreferencesWDErrMsg5TEXT, "An error occurred while opening connection.")
SHADEBOX_LOCALIZED(VCLocales, kPreferencesWDErrMsg6TEXT, "An error occurred: server not found.")
SHADEBOX_LOCALIZED(VCLocales, kPreferencesWDErrMsg7TEXT, "connection dropped.")
SHADEBOX_LOCALIZED(VCLocales, kPreferencesWDErrMsg8TEXT, "unknown error. ")
// The preferences window's status after a check there found a newer version.
SHADEBOX_LOCALIZED(VCLocales, kPreferencesWDUpdateFoundTEXT, "a new version is available!")

// The update windows' captions and texts.
SHADEBOX_LOCALIZED(VCLocales, kVersChecResWDdisableBTN, "Disable Checking")
SHADEBOX_LOCALIZED(VCLocales, kVersChecResWDcancBTN, "Later")
SHADEBOX_LOCALIZED(VCLocales, kVersChecResWDokBTN, "Download")
SHADEBOX_LOCALIZED(VCLocales, kVersCheckDisableWDokBTN, "OK")
SHADEBOX_LOCALIZED(VCLocales, kVersCheckDisableWDInfo1TEXT, "Version checking disabled.")
SHADEBOX_LOCALIZED(VCLocales, kVersCheckDisableWDInfo2TEXT,
                   "You can enable version checking at any time in the preferences.")
SHADEBOX_LOCALIZED(VCLocales, kVersCheckDisableWDEnableBTN, "Enable Checking")

// The message for a result code: -1 no answer in time, 0 no newer version, 1 an
// unreadable versions file, 100, 101, 103 and 104 the connection's failures;
// any other code reads "unknown error. (code)".
QString MessageForCode(int code);
// The explanation under the message in the message box: for code 0 only, naming
// the product; empty for every other code.
QString ExplanationForCode(int code, const QString &productName);
}
