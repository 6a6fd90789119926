/*
 * Ends a failed read of stored state by the sign of the error's number, with a replaceable handler
 * for abandoning the launch.
 */
#include "base/StoredStateError.h"

#include "base/Quorda_Error_Handling.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageDialog.h"

namespace {
// Made at first use, so a handler can be set even while other statics are still being built.
std::function<void()> &abandonHandler()
{
    static std::function<void()> handler;
    return handler;
}
}

void StoredStateError::SetAbandonHandler(std::function<void()> abandon)
{
    abandonHandler() = std::move(abandon);
}

void StoredStateError::Handle(const RuntimeException &error)
{
    if (error.ErrorNumber < 0) {
        MsgBox(error.Message);
        if (abandonHandler())
            abandonHandler()();
        else if (Application *app = Application::Current())
            app->Quit();
    } else if (error.ErrorNumber == 0) {
        Quorda_Error_Handling::CatchAndHandleTheError(error);
    }
}
