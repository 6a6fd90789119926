#include "app/MainRoutine.h"

#include "app/App.h"
#include "app/InitFileTypes.h"
#include "platform/Guard.h"

#include <memory>

int MainRoutine()
{
    int exitCode = 1;
    std::unique_ptr<App> app;
    Guard::Run([&] {
        InitFileTypes();
        app = std::make_unique<App>();
        // The menu bar and the application's menu commands are set up here once
        // the menus exist.
        exitCode = app->Run();
    });
    return exitCode;
}
