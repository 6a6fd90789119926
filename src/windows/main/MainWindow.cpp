#include "windows/main/MainWindow.h"

#include "app/App.h"
#include "platform/Screen.h"

#include <QRect>

MainWindow::MainWindow()
{
    SetTitle(QStringLiteral("Shadebox"));
    SetMinWidth(kDesignedWidth);
    SetMinHeight(kMinimumHeight);
    SetMaxWidth(kMaximumSize);
    SetMaxHeight(kMaximumSize);

    // Centred on the main screen's usable area.
    const Screen main = Screen::At(0);
    SetBounds(QRect(main.AvailableLeft + (main.AvailableWidth - kDesignedWidth) / 2,
                    main.AvailableTop + (main.AvailableHeight - kDesignedHeight) / 2,
                    kDesignedWidth, kDesignedHeight));
    AddMenuHandlers();
}

void MainWindow::AddMenuHandlers()
{
    AddMenuHandler(QStringLiteral("FileClose"), [this] { return FileClose(); });
}

void MainWindow::Event_MenuWindowClose()
{
    auto *app = dynamic_cast<App *>(Application::Current());
    if (app && !app->Kill && !app->Quitting())
        app->Quit();
}
