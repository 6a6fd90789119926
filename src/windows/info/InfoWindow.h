#pragma once

#include "folders/ManagedFolder.h"
#include "platform/graphics/Picture.h"
#include "platform/threads/CriticalSection.h"
#include "platform/ui/Window.h"
#include "windows/AppLinks.h"

#include <QString>
#include <cstdint>
#include <memory>

class Canvas;
class CanvasScrollBar;
class Graphics;
class InfoCanvas;
class ObjectsContainerInterface;
class ProgressWheel;
class Separator;
class StaticText;
class Timer;

// One request to describe an item: the record the window showed when it was
// asked, and the window's generation at that moment.
struct InfoRequest {
    ManagedFolderRef Item;
    std::uint64_t Generation = 0;
};

// The floating "Info" window, which describes the selection of the main
// window's views: for one item its name, status, large icon and a list of
// labelled entries (kind, dates, for a folder the enclosed folders and files,
// size, location); for several items how many are selected, hidden and
// missing; for none "No selection". It changes nothing on disk.
//
// The entries come from the item record's cache when the record says its
// information is complete, else from a computation on a thread of its own
// (FolderInfoThread, ProcessInfo), which fills the list as it learns and the
// record's cache. Every UpdateInfo moves the window to a new generation; a
// computation shows its results only while the window is still at the
// generation of its request, and a waiting one that is outdated gives way to
// the newest. While one item is shown a 500 ms timer follows the Alt (Option)
// key: held, the enclosed counts include hidden items and a note says so.
class InfoWindow : public Window {
public:
    static constexpr int kDesignWidth = 267;
    static constexpr int kDesignHeight = 300;
    static constexpr int kMinimumWidth = 267;
    static constexpr int kMinimumHeight = 200;
    static constexpr int kMaximumSize = 32000;
    static constexpr int kKeyPeriod = 500;            // milliseconds
    static constexpr long long kProgressDelay = 60;   // ticks before the progress shows

    // Made by the main window, its owner, with the links its application
    // handed it; the application holds the window while it is open
    // (InfoWindowServices).
    explicit InfoWindow(AppLinks links, const Window *owner = nullptr);
    ~InfoWindow() override;

    std::weak_ptr<ObjectsContainerInterface> mObjContainer;
    PictureRef FolderIcon;
    // Asks the running computation to stop; set by a request that waits.
    bool KillProcessInfo = false;
    // Admits one computation at a time.
    CriticalSectionRef Processing;
    ManagedFolderRef mManagedFolder;
    // The Alt key as the key timer last saw it.
    bool OptionPressed = false;

    std::shared_ptr<StaticText> FolderTitle;
    std::shared_ptr<Canvas> IconCanvas;
    std::shared_ptr<StaticText> CalcText;
    std::shared_ptr<ProgressWheel> CalcWheel;
    std::shared_ptr<Timer> KeyTimer;
    std::shared_ptr<StaticText> FolderStatus;
    std::shared_ptr<CanvasScrollBar> ScrollBar1;
    std::shared_ptr<InfoCanvas> FolderInfo;
    std::shared_ptr<Separator> Separator1;

    // Places the window at its remembered frame (the first time, when it has
    // none, to the right of the window beside, when one is given), binds it to
    // the selection it describes and shows that selection.
    void InitWith(const std::shared_ptr<ObjectsContainerInterface> &container, const Window *beside = nullptr);
    // Describes the selection of this moment; starts a computation for one item
    // whose information is not cached. Never fails for an empty selection.
    void UpdateInfo();
    // The progress note with its wheel, or the hidden Alt-key note.
    void ShowProgressControls(bool show);

    // The computation of one request, run by FolderInfoThread under Processing.
    void ProcessInfo(const InfoRequest &request);
    // Puts "--" under every entry of an item (the enclosed ones for a folder).
    void ResetInfo(bool isFolder);
    // Whether the window still shows what the request asked about.
    bool Shows(const InfoRequest &request) const;
    std::uint64_t Generation() const { return mGeneration; }

    // What the window tells of its selection in words, in one go: the title,
    // the status and each entry. A screen reader announces it as the window
    // comes forward, as its item changes and as a computation completes it.
    QString Facts() const;

    // The handlers of the controls.
    void IconCanvas_Paint(Graphics &g);
    void CalcText_Open();
    void KeyTimer_Action();
    void FolderInfo_Open(InfoCanvas &canvas);

protected:
    void Event_Open() override;
    void Event_Close() override;
    void Event_Resized() override;
    void Event_Activate() override;

private:
    AppLinks mLinks;
    void Layout();
    void CreateControls();
    void showNothing();
    void showOne(ObjectsContainerInterface &container);
    void showSeveral(ObjectsContainerInterface &container, int n);
    void fillFromCache(ManagedFolder &record);
    void startComputation();
    void setEnclosed(const QString &folders, const QString &files);
    void repaintIcon();
    void renderList();
    void announceFacts(bool always = false);

    std::uint64_t mGeneration = 0;
    // Until the window first comes forward its facts wait for it: told
    // before, a screen reader would cut them short with the window's title.
    bool mCameForward = false;
    // The facts of the current item are still being computed.
    bool mFactsAwaited = false;
};
