/*
 * Opens a choose dialog set up from this object's fields, with Selection emptied first, then
 * collects the picked items into Selection and hands them to Parent.
 */
#include "windows/main/ChooseFolderItems.h"

#include "folders/MainWindowServices.h"
#include "windows/main/myNavigation.h"

ChooseFolderItems::~ChooseFolderItems()
{
    if (n)
        n->Close();
}

void ChooseFolderItems::Show()
{
    NavigationDialogOptions options;
    Selection.clear();
    if (!Multiple)
        options.Flags &= ~NavigationDialogOptions::kAllowMultipleItems;
    if (DontResolveAlias)
        options.Flags |= NavigationDialogOptions::kDontResolveAliases;
    if (AllowHiddenItems)
        options.Flags |= NavigationDialogOptions::kAllowInvisibleItems;
    if (Parent) {
        options.ParentWindow = Parent->ModalWindow();
        options.Modality = NavigationDialogOptions::kWindowModal;
    }
    options.Message = Message;
    options.WindowTitle = Title;
    options.ActionButtonLabel = Caption;

    // shared_from_this needs a shared_ptr to own this object already, so Show cannot run from a
    // constructor.
    n = std::make_shared<myNavigation>(std::static_pointer_cast<ChooseFolderItems>(shared_from_this()));
    if (StartLocation)
        n->StartLocation = StartLocation;
    n->Options = options;
    n->ShowChooseObjectDialog();
}

void ChooseFolderItems::Done(const std::shared_ptr<NavigationDialogResult> &result)
{
    // A null result leaves Selection as Show emptied it, and Parent still gets its calls, with an
    // empty list.
    if (result) {
        for (int i = 0; i < result->SelectionCount(); ++i)
            Selection.push_back(result->Selection(i));
        result->Close();
    }
    // Without a Parent the picked items just stay in Selection.
    if (Parent) {
        Parent->AddFolderItems(Selection, -1, -1);
        Parent->ClearChooser();
    }
}
