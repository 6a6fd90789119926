#pragma once

// Settings the test sets, published while they live as the application object
// publishes the program's: for tests of the layers below the application.

#include "base/Settings.h"

struct PublishedSettings : Settings {
    PublishedSettings() { Publish(this); }
    ~PublishedSettings() { Publish(nullptr); }
    PublishedSettings(const PublishedSettings &) = delete;
    PublishedSettings &operator=(const PublishedSettings &) = delete;
};
