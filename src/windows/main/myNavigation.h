#pragma once

#include "folders/FoldersManagement.h"
#include "platform/ui/NavigationDialog.h"

#include <memory>

class ChooseFolderItems;

// The choose-items dialog: items already in the main window cannot be chosen
// in its list, and its end goes back to the chooser that made it. The test of
// the rows builds its tables once per dialog; a failure of it is shown once,
// after the row is drawn, and leaves the rows choosable.
class myNavigation : public NavigationDialog {
public:
    explicit myNavigation(std::shared_ptr<ChooseFolderItems> chooser) : cf(std::move(chooser)) {}

    // The chooser; held until the dialog has ended.
    std::shared_ptr<ChooseFolderItems> cf;

protected:
    bool Event_FilterItem(const FolderItem &item, int filterMode) override;
    void Event_Closed() override;

private:
    void showFilterFailure(const QString &what);

    FoldersManagement::Eligibility mEligibility;
    bool mFilterFailed = false;
};
