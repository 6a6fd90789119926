#include "app/App.h"
#include "app/MainRoutine.h"
#include "platform/files/FileType.h"
#include "support/Seams.h"
#include "support/TestEnvironment.h"
#include "windows/main/MainWindow.h"

#include <gtest/gtest.h>

// The whole program, as main runs it: it starts, shows its empty main window and
// quits cleanly when asked.
TEST(MainRoutine, StartsWithTheEmptyMainWindowAndQuitsCleanly)
{
    TestEnvironment::ResetFolders();   // a first run: no data file, no password
    DialogScript dialogs;
    Watchdog watchdog;
    bool sawWindow = false;
    QObject context;
    QTimer::singleShot(50, &context, [&] {
        App &app = TheApp();
        sawWindow = app.mWin() && app.mWin()->Visible() && app.mWin()->Title() == QStringLiteral("Shadebox");
        app.Quit();
    });

    EXPECT_EQ(MainRoutine(), 0);
    EXPECT_FALSE(watchdog.Fired);
    EXPECT_TRUE(sawWindow);
    EXPECT_TRUE(dialogs.Shown.empty());
    EXPECT_TRUE(FileType::Find(QStringLiteral("AppType")));   // declared before the application
    EXPECT_EQ(Application::Current(), nullptr);
}
