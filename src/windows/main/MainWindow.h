#pragma once

#include "folders/FoldersManagement.h"
#include "folders/ItemList.h"
#include "folders/ListedPlaces.h"
#include "folders/MainWindowServices.h"
#include "folders/StateSaver.h"
#include "views/icons/DraggableObject.h"
#include "windows/AppLinks.h"
#include "windows/main/CommandTable.h"
#include "windows/main/ContentBorderWindow.h"
#include "platform/threads/CriticalSection.h"
#include "platform/core/Dictionary.h"
#include "platform/core/LocalizedStrings.h"
#include "platform/ui/DragItem.h"

#include "platform/files/FolderIndex.h"
#include "platform/files/FolderItem.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class Canvas;
class CommandProgress;
class IdentitySet;
class ChooseFolderItems;
class IndexedMenu;
class ManagedFolder;
class MenuItem;
class WatchFolders;
class CheckBox;
class Graphics;
class DoubleButtonClass;
class MetalButton;
class MetalMenu;
class ObjectsCanvas;
class ObjectsContainer;
class StaticText;
class Dictionary;
class Timer;
class WindowSet;

// The one document window of the program, which shows the managed items in
// its view container (the icon view and the list view, over the array that
// holds the records): its toolbar and status line, the item commands with
// their menus and their progress, the adding of items, the watch pass that
// looks for changes on disk, the restoring of its state and of the
// container's, and the building of the record that saves them. The item list
// keeps the selection and the changes and decides when a save is made: the
// window hands it what a save needs once, as it is made (StateSaver), and
// saves at its close itself.
//
// The application object makes it with the links to its services and the item
// list, which both hold: the window shows the list, and lets go of it (its
// handlers included) when it goes. The window makes the information window
// and the view-options palette and hands them the same links.
class MainWindow : public ContentBorderWindow, public MainWindowServices, public StateSaver {
public:
    static constexpr int kDesignedWidth = 515;
    static constexpr int kDesignedHeight = 400;
    static constexpr int kMinimumHeight = 250;
    static constexpr int kMaximumSize = 32000;

    MainWindow(AppLinks links, std::shared_ptr<ItemList> items);
    ~MainWindow() override;

    // What the application object handed the window.
    const AppLinks &Links() const { return mLinks; }

    // The managed items, in both views; a change of them or of a view marks
    // the state as changed.
    const std::shared_ptr<ObjectsContainer> &FoldersContainer() const { return mFoldersContainer; }

    // The state record: holds the record given to InitWin while it runs; made by
    // the first save after that (SaveWinSet, SaveWinSetInBackground) and reused
    // by every later one.
    const std::shared_ptr<WindowSet> &WinSet() const { return mWinSet; }
    // Copied into every saved record; nothing sets them (the launch password is
    // the application's, the information window's reopening is a setting).
    const QString &Password() const { return mPassword; }
    bool ShowInfo() const { return mShowInfo; }
    // Set at the end of InitWin, never cleared.
    bool Inited() const { return mInited; }
    // The list of items as a document: its selection, changes, save and item
    // commands, over the records of the views' array. The window shows it.
    ItemList &Items() { return *mItems; }
    const ItemList &Items() const { return *mItems; }
    // The state changed since the last save: a count of changes against the
    // count last saved, so a change made while a save runs stays unsaved. The
    // item list keeps it; a change is counted there (MarkChanged).
    const ChangeGeneration &Dirty() const { return mItems->Changes(); }
    void MarkChanged() { mItems->MarkChanged(); }
    // The window's lock: every save happens inside it.
    const CriticalSectionRef &Busy() const { return mBusy; }

    // Restores the window from a state record (nil: it keeps its designed frame
    // and shows no items): places it through the application's window-position
    // check and hands the record's container section to the container. A
    // damaged section raises the container's StoredRecordError. The floating
    // windows open at the last quit open with it when it is shown, else at
    // OpenRestoredPalettes.
    void InitWin(const std::shared_ptr<WindowSet> &ws);
    // Opens the floating windows that InitWin left for the window's first
    // showing, once the window is shown: a palette opened before its owner is
    // on screen has no owner to the window system yet (Wayland's compositor
    // then stacks the owner over it) and cannot keep clear of it.
    void OpenRestoredPalettes();
    // Under Busy: fills WinSet with the window's frame and items and has the
    // application write the data file. False when it was not written (the
    // state stays unsaved); a failure of the writer passes on.
    bool SaveWinSet();
    // The same with the data file written away from the GUI thread: the record
    // is built here under Busy, and the changes it holds are marked saved when
    // the write has succeeded. A failure is shown when it comes back and leaves
    // the state unsaved. It gives way to a command begun while the record is
    // built: false then, with nothing handed over.
    bool SaveWinSetInBackground();
    // A save of the present state is on its way to the file.
    bool SaveHandedOver() const;

    // The number of items in the container.
    int ObjectsCount() const;

    // The "Require password" box: ticked at launch once the stored password was
    // typed. A change of its value, by the user or in code, runs
    // PasswordCheck_Action.
    void SetPasswordCheck(bool ticked);
    bool PasswordCheck() const;
    // Once the window is initialised: a tick opens the sheet that sets the
    // password, an untick removes the password at once; both mark the state
    // changed. Before that the tick only shows the state.
    void PasswordCheck_Action();

    // ---- Toolbar, views, status line and the lifecycle ----
    // The toolbar on the top band, the status line on the bottom band.
    const std::shared_ptr<MetalMenu> &ActionMenu() const { return mActionMenu; }
    const std::shared_ptr<DoubleButtonClass> &ViewButton() const { return mViewButton; }
    const std::shared_ptr<MetalButton> &HideButton() const { return mHideButton; }
    const std::shared_ptr<MetalButton> &ShowButton() const { return mShowButton; }
    const std::shared_ptr<CheckBox> &PasswordCheckBox() const { return mPasswordCheckBox; }
    const std::shared_ptr<StaticText> &InfoText() const { return mInfoText; }
    // One-shot timers: the second close after hiding at quit, the showing of
    // every item after launch.
    Timer *CloseTimer() const { return mCloseTimer.get(); }
    Timer *OpenTimer() const { return mOpenTimer.get(); }
    static constexpr int kTopBorder = 35;
    static constexpr int kBottomBorder = 25;
    static constexpr int kCloseDelay = 200;
    static constexpr int kOpenDelay = 500;

    // The drag-here hint over an empty window; it lets presses and drops
    // through to the views.
    const std::shared_ptr<Canvas> &MessageCanvas() const { return mMessageCanvas; }
    void MessageCanvas_Paint(Graphics &g);

    // Brings the status line, the hint, Hide and Show with their menu-bar
    // commands, the wording of the selection commands and the view switch in
    // line with the items and the selection, and refreshes the information
    // window when it is open.
    void UpdateInterface();
    // The toolbar's buttons and view switch, together; not the password box.
    void EnableControls(bool on);
    void SetView(int view);

    // The floating windows; opening one that is open brings it forward.
    void OpenInfoWin();
    void CloseInfoWin();
    void OpenOptionsWin();
    void CloseOptionsWin();
    // File > Show Info and View > Show View Options: open, bring forward one
    // that is open but out of the user's sight, or close one in sight.
    bool MenuFileShowInfo_Action();
    bool MenuViewShowViewOptions_Action();

    // Sets up both views and the View menu's Arrange By items.
    void FoldersContainer_Open(ObjectsContainer &container);
    // Fills the gear menu; its items are addressed by these indices.
    void ActionMenu_Open(MetalMenu &gear);
    enum GearItem {
        kGearViewOptions = 0,
        kGearInfo = 1,
        kGearOpen = 3,
        kGearReveal = 4,
        kGearAdd = 6,
        kGearRemove = 7
    };
    // A click on the view switch; ignored until the window is initialised.
    void ViewButton_Open(DoubleButtonClass &viewSwitch);
    void ViewButton_Action(int segment);
    void CloseTimer_Action();
    void OpenTimer_Action();
    // The icon view's default background picture: none, colour only.
    FolderItemRef GetDefaultBackgroundFile();

    // Set at the first activation.
    bool FirstOpen() const { return mFirstOpen; }

    // ---- Commands and persistence: the watch pass, the saves, adding, the
    // item commands and the menus (MainWindowWatch.cpp, MainWindowSaving.cpp,
    // MainWindowAdding.cpp, MainWindowCommands.cpp, MainWindowMenus.cpp).

    // The container's change: the interface follows, the state is marked
    // changed, and a change of the items is saved at once (ItemList::Save).
    void FoldersContainer_Change(bool itemsChanged);
    // Starts a watch pass that looks for changes on disk; while one runs or
    // waits for the lock, the request is remembered and one more pass follows
    // it.
    void Watchit();
    // One pass, under Busy and the current view's lock: redraws the items
    // whose files changed on disk, then has the document save what is
    // unsaved, what the look found included.
    void WatchFolders();
    // Close step: forgets a remembered pass or save, drops one still waiting
    // for its lock, and waits for a started one to end unless the caller
    // holds a lock it takes or runs on its thread.
    void StopWatch();
    // The last save, as the window closes: a failure offers to try again (the
    // answer to Return and Escape) or to quit without saving, when items were
    // hidden, shown, added or removed since the last save; a state with no
    // such change is lost without a question (the failure was told once).
    void SaveAtClose();
    // Asks for the state to be saved soon: the item list's timer is due
    // ItemList::kSaveDelay ms after the first request of a burst, and the
    // list then saves the state if it is still unsaved. Every item command
    // asks as it ends (CommandScope), and an add once its items are placed.
    void RequestSave();
    static SHADEBOX_LOCALIZED(MainWindow, kNotSavedMessage, "The list of items could not be saved.")
    static SHADEBOX_LOCALIZED(MainWindow, kNotSavedExplanation,
                              "Items hidden or shown since the last save will not be listed at the next launch.")
    static SHADEBOX_LOCALIZED(MainWindow, kTryAgain, "Try Again")
    static SHADEBOX_LOCALIZED(MainWindow, kQuitWithoutSaving, "Quit Without Saving")

    // This copy keeps no list: another copy saved its list in the data folder
    // after this one started, and this one may not write over it. For the
    // rest of the run the title says so, the close tries no save, and it
    // offers to show again the items this run hid (ItemList::HiddenHere),
    // which no list would hold: showing is the answer to Return and Escape.
    void KeepsNoList();
    static SHADEBOX_LOCALIZED(MainWindow, kListNotKeptTitle, "Shadebox \u2014 this copy's list is not kept")
    static SHADEBOX_LOCALIZED(MainWindow, kHiddenHereMessage,
                              "This copy of Shadebox keeps no list: show again the items it hid before it quits?")
    static SHADEBOX_LOCALIZED(MainWindow, kHiddenHereExplanation,
                              "Left hidden, the items it hid (<?N>) keep a \".\" before their names, and no list "
                              "of Shadebox holds them.")
    static SHADEBOX_LOCALIZED(MainWindow, kShowAndQuit, "Show Them and Quit")
    static SHADEBOX_LOCALIZED(MainWindow, kQuitLeavingHidden, "Leave Them Hidden")
    // For the thread: whether one more pass was asked for; forgets the request.
    bool TakeWatchRequest() { return std::exchange(mWatchAgain, false); }
    std::shared_ptr<::WatchFolders> WatchThread() const { return wfRef.lock(); }

    // Adding: the drag handlers of the container, the chooser and the test.
    bool FoldersContainer_AcceptDrag(const DragItemRef &drag, int x, int y);
    bool FoldersContainer_HandleDrop(const DragItemRef &drag, int x, int y);
    void FoldersContainer_HandleDropObject(DragItem &item);
    void SelectFolderItems();
    bool CheckFolder(const FolderItemRef &item);
    const std::shared_ptr<ChooseFolderItems> &cfm() const { return mChooser; }
    // The window holds the chooser while its sheet is open.
    void TakeChooser(std::shared_ptr<ChooseFolderItems> chooser) { mChooser = std::move(chooser); }
    static SHADEBOX_LOCALIZED(MainWindow, kSelectFolderTitle, "Select items")
    static SHADEBOX_LOCALIZED(MainWindow, kSelectFolderPrompt, "Select the items to hide")
    // Where the first added item goes when there is no drop point, in the
    // visible area, and the step to each further one.
    static constexpr int kAddOriginX = 100;
    static constexpr int kAddOriginY = 50;
    static constexpr int kAddStep = 25;

    // The item commands. selectedOnly false: every item of the window.
    void HideItems(bool selectedOnly);
    void ShowFolders(bool selectedOnly);
    void HideItem(ManagedFolder &record);
    void ShowFolder(ManagedFolder &record);
    // Enabled while something is selected, not all of it hidden, and no item
    // command runs.
    bool SelectionRule() const;
    void OpenSelected();
    bool OpenFolder(ManagedFolder &record, bool silent);
    void RevealSelected();
    void RevealObject(const DraggableObjectRef &item);
    bool RevealFolder(ManagedFolder &record, bool silent);
    void RemoveSelected();
    void FoldersContainer_Action(const DraggableObjectRef &item);
    // True while an item command (and any message it shows) runs.
    bool CommandRunning() const override { return mItems->CommandRunning(); }
    // The item commands by name, as every menu and the toolbar reach them.
    const CommandTable &Commands() const { return *mCommands; }
    // Recounts the selection that the selection tests read, ending a burst of
    // typing in the views first (ObjectsContainer::EndTyping): the menus and
    // every command read the selection the user made, and a letter typed
    // after them starts a search of its own.
    void CountSelection();

    // The menus. The gear menu's items by index; the contextual menu.
    bool ActionMenu_Hit(IndexedMenu &item);
    void ActionMenu_EnableMenu(IndexedMenu &item);
    bool FoldersContainer_ConstructContextualMenu(MenuItem &base, int x, int y);
    bool FoldersContainer_ContextualMenuAction(MenuItem &hitItem);
    void FoldersContainer_EnableMenuItems();

    // MainWindowServices.
    ::Window *ModalWindow() override { return this; }
    bool Tell(const FolderReport &report) override;
    void TellFailure(const QString &text) override;
    std::vector<FolderItemRef> Folders() override;
    void FolderChanged(ManagedFolder &record) override;
    void UpdateInfoWindow() override;
    void AddFolderItems(const std::vector<FolderItemRef> &items, int x, int y) override;
    void ClearChooser() override { mChooser = nullptr; }

    // StateSaver: the item list's save, made through SaveWinSetInBackground.
    std::shared_ptr<StateSaver> HeldForSave() override;
    CriticalSectionRef SaveLock() const override { return mBusy; }
    bool MaySave() const override;
    bool SaveInBackground() override;

protected:
    void Event_EnableMenuItems() override;
    // Closing the main window saves a changed state and quits the
    // application; with hide-at-quit on, the first close hides every item and
    // the window closes for good 200 ms later.
    void Event_MenuWindowClose() override;
    bool Event_CancelClose(bool appQuitting) override;
    void Event_Activate() override;
    void Event_Deactivate() override;
    // A frame the user moved or resized away from the one the state holds is a
    // change of the state, saved as any other.
    void Event_Moved() override;
    void Event_Resized() override;
    // The bands; a launch being measured ends at the first paint with the
    // items in (FirstPaintProbe).
    void Event_Paint(Graphics &g) override;

private:
    class HintCanvas;
    AppLinks mLinks;
    // First, so that they outlive the controls that report to them.
    std::shared_ptr<ItemList> mItems;
    // The context of the window's handlers of the item list's events: they
    // go with it, while the list may live on.
    std::unique_ptr<QObject> mItemsContext;
    std::unique_ptr<CommandTable> mCommands;
    std::shared_ptr<ObjectsContainer> mFoldersContainer;
    std::shared_ptr<WindowSet> mWinSet;
    // The frame the state holds: the one restored, then the one saved last.
    QRect mKeptFrame;
    QString mPassword;
    bool mShowInfo = false;
    bool mInited = false;
    // The floating windows open at the last quit wait for the window's showing.
    bool mPalettesAwaitShow = false;
    CriticalSectionRef mBusy;
    std::shared_ptr<MetalMenu> mActionMenu;
    std::shared_ptr<DoubleButtonClass> mViewButton;
    std::shared_ptr<MetalButton> mHideButton;
    std::shared_ptr<MetalButton> mShowButton;
    std::shared_ptr<CheckBox> mPasswordCheckBox;
    std::shared_ptr<StaticText> mInfoText;
    std::unique_ptr<Timer> mCloseTimer;
    std::unique_ptr<Timer> mOpenTimer;
    std::shared_ptr<Canvas> mMessageCanvas;
    // Set by the close timer, so the next close is not cancelled.
    bool mKill = false;
    bool mFirstOpen = false;
    // Whether the last close request was part of quitting.
    bool mAppQuit = false;
    bool mKeepsList = true;
    // At the close of a copy that keeps no list: shows the items this run hid
    // again, when the user agrees.
    void offerToShowHiddenHere();
    std::shared_ptr<ChooseFolderItems> mChooser;
    // The selection as UpdateInterface or CountSelection last counted it.
    ItemList::Selection mSelection;
    void makeCommands();
    void observeItems();
    void startPass();
    void stopPass(bool mayWait);
    ItemList::Teller teller();
    void AddMenuHandlers();
    void AddCommandMenuHandlers();
    std::shared_ptr<IndexedMenu> gearItem(int index);
    // The target of the gear items the contextual menu shows.
    std::shared_ptr<class GearMenuTarget> mGearTarget;
    std::weak_ptr<::WatchFolders> wfRef;
    // The records the watch told of in the delivery now running, and where
    // takeChangedFolders starts looking for the next of them.
    std::vector<const DragObjectInterface *> mChangedRecords;
    int mFolderChangedHint = 0;
    // While an add runs: the records told of that are not listed yet, which
    // the add tells again once it has placed its items.
    std::optional<std::vector<const DragObjectInterface *>> mChangedUnplaced;
    void takeChangedFolders();
    std::size_t redrawChanged(const std::vector<const DragObjectInterface *> &records);
    void goOnWithBurst();
    void dropBurstFolders();
    // A burst redrawn in slices: the rest waits in mChangedRecords for the
    // next turn of the event loop, and the folders read for the burst serve
    // every resolution until the loop turns after its end.
    bool mBurstGoesOn = false;
    std::unique_ptr<FolderIndex> mBurstFolders;
    // Where the records of a big burst stand, kept from slice to slice.
    std::unique_ptr<ListedPlaces> mBurstPlaces;
    // A burst of more records than this is looked up in an index of the list.
    static constexpr std::size_t kIndexedBurst = 64;
    std::function<int(const DragObjectInterface *)> placesOf(const ListedItems &items, std::size_t burst);
    void giveWayToCommand();
    bool mWatchAgain = false;
    // A pass stopped for a command: it runs again when the command ends.
    bool mWatchAfterCommand = false;
    // The interface was to follow while a command ran: it does as it ends.
    bool mInterfaceAfterCommand = false;
    // A command ended and its answer on the status line is still to be
    // announced.
    bool mStatusAfterCommand = false;
    // The change generation of the last save handed to the writer, 0 when
    // none is on its way.
    std::uint64_t mSaveHandedOver = 0;
    // False, with WinSet as it was, when giveWay stopped it.
    bool fillWinSet(const std::function<bool()> &giveWay = nullptr);
    // The same for a save. A record that could not be made for no fault of
    // the program (a picture that could not be encoded, a lack of memory) is
    // told as a failed save, with its cause: false, and `failed` set.
    bool fillWinSetForSave(const std::function<bool()> &giveWay, bool &failed);
    int addItems(const std::vector<FolderItemRef> &items, QPoint origin, CommandProgress &progress);
    bool checkFolder(const FolderItemRef &item, const FolderItem::Status &look,
                     FoldersManagement::Eligibility &eligibility, const IdentitySet &listed);
    // Whether the list can take `adding` more items within the most the data
    // file holds (DataFileBounds); when not, says so, and the add takes none.
    bool listTakes(std::size_t adding);
    bool mFollowingView = false;
    enum { kNoCloseAfterCommand, kCloseAfterCommand, kQuitAfterCommand } mCloseAfterCommand = kNoCloseAfterCommand;
    void commandEnded();
    // Ends a burst of typing in the views now (ObjectsContainer::EndTyping):
    // every command starts by it (CommandScope), and every count of the
    // selection for the menus and the commands' rules (CountSelection), so
    // that the letters typed after them never continue the name typed before.
    void settleTyping();
    void changeItems(bool selectedOnly, bool hide);
    friend class CommandScope;
    void makeToolbar();
    void makeStatusLine();
    void addArrangeItems(const Dictionary &labels, const std::shared_ptr<ObjectsCanvas> &icons);
    void makeMessageCanvas();
    void setHideShow(bool hide, bool show);
    void captionSelectionCommands(int form);
    void setStatus(const QString &status);
    void announceStatusAfterCommand();
};
