#include "windows/main/CommandScope.h"

#include "windows/main/MainWindow.h"

CommandScope::CommandScope(MainWindow &w) : mWindow(w)
{
    ++mWindow.mCommandDepth;
}

CommandScope::~CommandScope()
{
    if (--mWindow.mCommandDepth == 0)
        mWindow.commandEnded();
}
