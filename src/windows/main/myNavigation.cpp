#include "windows/main/myNavigation.h"

#include "windows/main/ChooseFolderItems.h"
#include "folders/FolderResult.h"
#include "folders/MainWindowServices.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Guard.h"

#include <QCoreApplication>
#include <QTimer>

// Only the list of the dialog is filtered, and only for items already listed;
// the main window gives every other refusal its message when the items arrive.
bool myNavigation::Event_FilterItem(const FolderItem &item, int filterMode)
{
    if (filterMode != kBrowserList)
        return false;
    try {
        return mEligibility.Test(FolderItem::FromPath(item.NativePath())) == FolderResult::AlreadyListed;
    } catch (const RuntimeException &e) {
        showFilterFailure(e.Message.isEmpty() ? e.TypeName() : e.TypeName() + QStringLiteral(": ") + e.Message);
    }
    return false;
}

// The filter runs while the list draws its rows: the message waits for the
// event loop.
void myNavigation::showFilterFailure(const QString &what)
{
    if (mFilterFailed)
        return;
    mFilterFailed = true;
    // Tied to the application, not to the dialog: a dialog that ends at once
    // still has its failure told, by the main window that is there then.
    QTimer::singleShot(0, QCoreApplication::instance(), [what] {
        Guard::Run([&] {
            if (MainWindowServices *window = MainWindowServices::Current())
                window->TellFailure(QStringLiteral("The items of the list could not be checked (%1).").arg(what));
        });
    });
}

void myNavigation::Event_Closed()
{
    if (cf)
        cf->Done(Result());
    cf.reset();
    Close();
}
