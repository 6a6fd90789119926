#include "windows/main/CommandScope.h"

#include "windows/main/MainWindow.h"

// The letters typed just before are searched first: the command acts on the
// item typed, however it was asked for.
CommandScope::CommandScope(MainWindow &w) : mWindow(w)
{
    mWindow.settleTyping();
    mWindow.Items().BeginCommand();
}

CommandScope::~CommandScope()
{
    if (mWindow.Items().EndCommand())
        mWindow.commandEnded();
}
