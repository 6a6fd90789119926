#include "windows/main/CommandScope.h"

#include "windows/main/MainWindow.h"

// The burst of letters typed just before ends first: the letters typed after
// the command never continue the name it acted on.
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
