#pragma once

#include "platform/files/FolderItem.h"
#include "platform/core/Object.h"
#include "platform/core/QuitRequest.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class NavigationSheet;
class QObject;
class QWidget;
class Window;

// How a navigation dialog is shown and what it lets the user choose.
class NavigationDialogOptions {
public:
    static constexpr int kAllowMultipleItems = 128;
    static constexpr int kAllowInvisibleItems = 256;
    static constexpr int kDontResolveAliases = 512;
    static constexpr int kDefaultFlags = kAllowMultipleItems;
    // Modality: window-modal over ParentWindow (a sheet); anything else, or no
    // parent window, blocks the whole program while it is open.
    static constexpr int kWindowModal = 3;

    int Flags = kDefaultFlags;
    Window *ParentWindow = nullptr;
    int Modality = 0;
    QString Message;   // the prompt above the list
    QString WindowTitle;
    QString ActionButtonLabel;   // "Choose" when empty
};

// What the user chose, in the order chosen.
class NavigationDialogResult {
public:
    explicit NavigationDialogResult(std::vector<FolderItemRef> items) : mItems(std::move(items)) {}
    int SelectionCount() const { return int(mItems.size()); }
    // OutOfBoundsException outside 0 .. SelectionCount() - 1.
    FolderItemRef Selection(int index) const;
    // Lets go of the chosen items.
    void Close() { mItems.clear(); }

private:
    std::vector<FolderItemRef> mItems;
};

// A dialog in which the user chooses files and folders together (any number of
// them when the options allow it) from a tree of the file system. It is shown
// without waiting: Event_Closed follows once it has ended, whether items were
// chosen or it was cancelled. Event_FilterItem decides which items of the tree
// cannot be chosen; they are shown greyed. Make it with std::make_shared.
class NavigationDialog : public Object {
public:
    // The filter modes: items of the tree, then the places the system offers
    // (this dialog's tree is its only list).
    enum FilterMode { kBrowserList = 0, kFavorites = 1, kRecents = 2, kShortcuts = 3, kLocationPopup = 4 };

    NavigationDialog();
    ~NavigationDialog() override;
    NavigationDialog(const NavigationDialog &) = delete;
    NavigationDialog &operator=(const NavigationDialog &) = delete;

    NavigationDialogOptions Options;
    // The folder shown at first; nil: the folder items were last chosen from
    // during this run, else the home folder.
    FolderItemRef StartLocation;

    void ShowChooseObjectDialog();
    // The chosen items once the dialog has ended with its action button; nil
    // while it is open and after a cancel.
    std::shared_ptr<NavigationDialogResult> Result() const { return mResult; }
    bool IsOpen() const { return mOpen; }
    // Puts the dialog away without raising Event_Closed; nothing once closed.
    void Close();

    // Whether the filter keeps the item from being chosen in that list.
    bool Refuses(const FolderItem &item, int filterMode);

    // Tests answer the dialog instead of a user: while a responder is installed
    // no dialog is shown; at the next turn of the event loop the responder
    // receives the dialog and returns the chosen items, or nothing for Cancel.
    using Responder = std::function<std::optional<std::vector<FolderItemRef>>(NavigationDialog &)>;
    static void SetResponderForTesting(Responder responder);   // empty: real dialogs

    // The dialog's window while it is shown; for the platform's own tests.
    QWidget *Widget() const;

protected:
    virtual bool Event_FilterItem(const FolderItem &item, int filterMode);
    virtual void Event_Closed() {}

private:
    friend class NavigationSheet;
    void finish(std::optional<std::vector<FolderItemRef>> chosen);
    void answerFromResponder();

    bool mOpen = false;
    bool mFinishing = false;   // Event_Closed is under way
    std::shared_ptr<NavigationDialogResult> mResult;
    std::unique_ptr<QObject> mContext;   // owns the pending test answer
    QPointer<NavigationSheet> mSheet;    // Qt deletes it with its parent window
    // While the sheet is shown: a quit request cancels it as its Cancel button
    // does.
    std::unique_ptr<QuitRequest::NestedLoop> mQuitCancels;
};
