#pragma once

// The main window shown and drawn in both views, as the user sees it: for the
// launches that check what a stored state costs or does once it is on screen.

#include "views/container/ObjectsContainer.h"
#include "windows/main/MainWindow.h"

#include <QWidget>

inline void ShowInBothViews(MainWindow &w)
{
    w.Show();
    for (const int view : {1, 0}) {
        w.FoldersContainer()->SetView(view);
        w.Widget()->grab();
    }
}
