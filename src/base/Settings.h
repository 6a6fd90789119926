#pragma once

#include "platform/core/Date.h"

// The user's settings as the preferences file keeps them: a plain value that the
// application object owns and publishes while it lives, so that any part of the
// program reads the same settings without knowing the application.
struct Settings {
    int launchedTimes = 0;
    bool showupdatereminder = false;
    bool autocheckforupdates = false;
    Date lastupdatecheck{0.0};   // total seconds 0: no check yet
    bool AllVisibleAtOpen = false;
    bool AllInvisibleAtQuit = false;
    // Opening a hidden item shows it first.
    bool ShowOnDoubleClick = false;
    int OptionsWinLeft = 0;
    int OptionsWinTop = 0;
    bool OptionsWinOpen = false;
    int InfoWinLeft = 0;
    int InfoWinTop = 0;
    int InfoWinWidth = 0;
    int InfoWinHeight = 0;
    bool InfoWinOpen = false;
    int PrefsWinLeft = 0;   // -20000 in both: no remembered place
    int PrefsWinTop = 0;
    int PrefsWinPane = 0;

    // The settings of the running program; the defaults while none are published.
    static const Settings &Current();
    // Publishes the settings that Current answers (nil: back to the defaults).
    static void Publish(const Settings *settings);
};
