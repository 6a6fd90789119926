#pragma once

#include "windows/main/ContentBorderWindow.h"
#include "platform/threads/CriticalSection.h"
#include "platform/core/Dictionary.h"

#include <QString>
#include <memory>

class ObjectsContainer;
class WindowSet;

// The one document window of the program, which holds the managed items in its
// view container. For now it is the window with its container: its title, its
// designed size and place, its place in the Window menu and File > Close, and
// the saving and restoring of its state and of the container's.
class MainWindow : public ContentBorderWindow {
public:
    static constexpr int kDesignedWidth = 515;
    static constexpr int kDesignedHeight = 400;
    static constexpr int kMinimumHeight = 250;
    static constexpr int kMaximumSize = 32000;

    MainWindow();
    ~MainWindow() override;

    // The managed items, in both views; a change of them or of a view marks
    // the state as changed.
    std::shared_ptr<ObjectsContainer> FoldersContainer;

    // The state record: holds the record given to InitWin while it runs; made by
    // the first SaveWinSet after that and reused by every later save.
    std::shared_ptr<WindowSet> WinSet;
    // Copied into every saved record; nothing sets them (the launch password is
    // the application's, the information window's reopening is a setting).
    QString Password;
    bool ShowInfo = false;
    // Set at the end of InitWin, never cleared.
    bool Inited = false;
    // The state changed since the last save; a save that fails leaves it set.
    bool Dirty = false;
    // The window's lock: every save happens inside it.
    CriticalSectionRef Busy;

    // Restores the window from a state record (nil: it keeps its designed frame
    // and shows no items): places it through the application's window-position
    // check and hands the record's container section to the container. A
    // damaged section raises the container's StoredRecordError.
    void InitWin(const std::shared_ptr<WindowSet> &ws);
    // Under Busy: fills WinSet with the window's frame and items and has the
    // application write the data file. False (and Dirty set) when it was not
    // written; a failure of the writer passes on, with Dirty set as well.
    bool SaveWinSet();

    // The number of items in the container.
    int ObjectsCount() const;

    // The "Require password" box: ticked at launch once the stored password was
    // typed. A change of its value, by the user or in code, runs
    // PasswordCheck_Action. Until the toolbar exists only the tick is kept.
    void SetPasswordCheck(bool ticked);
    bool PasswordCheck() const { return mPasswordCheck; }
    // Once the window is initialised: a tick opens the sheet that sets the
    // password, an untick removes the password at once; both mark the state
    // changed. Before that the tick only shows the state.
    void PasswordCheck_Action();

protected:
    // Closing the main window quits the application.
    void Event_MenuWindowClose() override;

private:
    void AddMenuHandlers();

    bool mPasswordCheck = false;
};
