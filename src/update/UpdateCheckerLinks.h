#pragma once

#include "windows/AppLinks.h"

#include <memory>

class UpdateCheckerServices;

// What the application object hands the update checks and the weekly timer it
// starts, and a check hands on to the windows it shows: the application's side
// of the checker, and the links of the application's windows. Both read nil
// once the application object has gone, which a check still under way may
// outlive.
struct UpdateCheckerLinks {
    std::weak_ptr<UpdateCheckerServices> Checker;
    AppLinks Windows;
};
