/*
 * Keeps only a bare pointer to the published settings, so their owner must withdraw it before
 * destroying them.
 */
#include "base/Settings.h"

namespace {
const Settings *gPublished = nullptr;
}

const Settings &Settings::Current()
{
    static const Settings defaults;
    return gPublished ? *gPublished : defaults;
}

void Settings::Publish(const Settings *settings)
{
    gPublished = settings;
}
