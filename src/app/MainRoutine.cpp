#include "app/MainRoutine.h"

#include "app/App.h"
#include "base/InitFileTypes.h"
#include "app/MainMenu.h"
#include "base/MenuItemNames.h"
#include "base/Product.h"
#include "platform/core/Guard.h"
#include "platform/core/QuitSignals.h"
#include "storage/DataFileReadAhead.h"

#include <csignal>

#include <memory>
#include <utility>

std::unique_ptr<DataFileReadAhead> ReadDataFileAhead()
{
    std::unique_ptr<DataFileReadAhead> reading =
        DataFileReadAhead::OfExisting(App::DataFileKey(), DataFileReadAhead::Start::KeystreamFirst);
    // Made once the reading runs: the launch on this thread uses it from its
    // first step.
    App::MakeHeapRoomAhead();
    return reading;
}

int MainRoutine()
{
    return MainRoutine(nullptr);
}

int MainRoutine(std::unique_ptr<DataFileReadAhead> dataFile)
{
    int exitCode = 1;
    std::unique_ptr<App> app;
    // A save beyond a file-size limit fails and is reported, instead of the
    // signal ending the program half-way through it.
    std::signal(SIGXFSZ, SIG_IGN);
    Guard::Run([&] {
        InitFileTypes();
        app = std::make_unique<App>();
        app->TakeDataFileReading(std::move(dataFile));
        app->SetMenuBar(MainMenu::Instance(), QString::fromLatin1(Product::kName));
        AddApplicationMenuHandlers();
        // Asked to end from outside, the program quits as from its menu.
        const QuitSignals quitSignals([] { TheApp().Quit(); });
        exitCode = app->Run();
    });
    return exitCode;
}

void AddApplicationMenuHandlers()
{
    App &app = TheApp();
    const struct {
        QLatin1String itemName;
        bool (App::*handler)();
    } bindings[] = {
        {MenuItemNames::AppPreferences, &App::AppPreferencesAction},
        {MenuItemNames::AppCheckUpdates, &App::AppCheckUpdatesAction},
        {MenuItemNames::AppleAbout, &App::AppAboutAction},
        {MenuItemNames::AppVisit, &App::AppVisitAction},
        {MenuItemNames::MenuHelpSupport, &App::MenuHelpSupportAction},
        {MenuItemNames::MenuHelpManual, &App::MenuHelpManualAction},
        {MenuItemNames::MenuHelpHomePage, &App::MenuHelpHomePageAction},
    };
    for (const auto &binding : bindings) {
        const auto handler = binding.handler;
        app.AddMenuHandler(binding.itemName, [handler] { return (TheApp().*handler)(); });
    }
}
