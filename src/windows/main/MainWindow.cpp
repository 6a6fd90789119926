#include "windows/main/MainWindow.h"

#include "platform/Screen.h"

#include <QRect>

MainWindow::MainWindow() : Window(Kind::Document)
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
}
