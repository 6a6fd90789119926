#pragma once

#include "base/MenuTarget.h"
#include "platform/core/Color.h"
#include "platform/files/FolderItem.h"
#include "platform/graphics/TextWidthsAhead.h"
#include "views/container/DragTrackCanvas.h"
#include "views/container/ObjectsContainerInterface.h"
#include "views/container/TypedSearch.h"
#include "views/icons/FreeCells.h"
#include "views/icons/InternalDragItem.h"
#include "views/icons/ObjectArray.h"
#include "views/icons/ReadingOrder.h"
#include "views/icons/ViewDocument.h"

#include <QString>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

class AddPlacing;
class IndexedMenu;
class OccupiedCells;
class TimeSlices;

// The icon view: the managed items as icons with two-line labels, at free
// positions or on a grid, over a white, coloured or pictured background; items
// are added, placed, cleaned up and kept arranged by a sort key, and the view's
// options, items and scroll position are stored and restored.
//
// Coordinates: items lie in content coordinates; a content point (x, y) shows
// at (x + scLeft, y + scTop). The item array is shared with the list view
// (ObjectArray): it is replaced, never copied.
//
// The grid: columns GridVertical wide from StartVerticalGrid, rows
// GridHorizontal high from int(0.1 x GridHorizontal); the cell of a point is
// the one its icon's top-left corner lies in.
//
// The user selects items by click, Shift- or Ctrl-click (adding or taking away) and
// rubber band, moves them as a translucent overlay that follows the pointer
// (auto-scrolling at the edges, snapping at the release), removes them by
// releasing them outside the window (each removed one vanishes in a poof),
// walks them with the arrow keys, Home, End, Page Up and Page Down and finds
// one by typing the start of its name: a key selects the item it reaches
// alone (with Shift it joins the selection or leaves it) and scrolls it into
// view, where a click on an item already selected keeps the selection, so
// that it can be dragged. The last item of the array is on top: a newly
// selected item moves there, a deselected one to the bottom. The selection is the document's
// (Document): the view draws it and hands each click, key and select-all to
// it at once, and a rubber band's result once the band is released (the band
// shows its own meanwhile).
//
// Events for the holder: Event_Change(true) when the set of items changed,
// (false) when a position or an option changed (the document reports the
// selection); Event_Open at
// the end of the view's own opening; Event_CancelRemove before an item is
// removed; Event_AcceptDrag and Event_HandleDrop (content point) for drags of
// the desktop; Event_Hit, Event_MouseMove, Event_Delete and Event_keyDown.
class ObjectsCanvas : public DragTrackCanvas,
                      public ObjectsContainerInterface,
                      public MenuTarget,
                      public TypedSearch::Target {
public:
    explicit ObjectsCanvas(ControlHolder holder = nullptr);
    ~ObjectsCanvas() override;

    // The labels' font of a new view.
    static constexpr const char *kDefaultFont = "System";
    static constexpr int kDefaultFontSize = 13;
    // Loads that font, bold as the labels are, and the one the looks' masks
    // are measured in, on this thread: a launch does it while it waits for its
    // data, so that neither the first label laid out nor the first look drawn
    // does.
    static void LoadLabelFont();

    // Stored state, under the names the data file keeps.
    ObjectArrayRef mObjects = std::make_shared<ObjectArray>();
    int OverObject = 0;
    Color mBackgroundColor = Color::FromRGB(255, 255, 255);
    bool mHasBackgroundColor = false;
    int mDownX = 0;
    int mDownY = 0;
    QString mFont = QLatin1String(kDefaultFont);
    int SelectionType = 0;
    int ViewWidth = 32;
    int ViewHeight = 32;
    bool mSnapToGrid = false;
    bool DebugGrid = false;
    int StartDragX = 0;
    int StartDragY = 0;
    bool mHasBackGroundImage = false;
    PictureRef BackGroundImage;
    int mKeepArranged = -1;
    bool mScrollImage = false;
    bool InternalDragging = false;
    bool DragSelecting = false;
    int mSelW = 0;
    int mSelH = 0;
    int mFontSize = kDefaultFontSize;
    FolderItemRef mBackGroundImageFile;
    bool NeedBarCheck = false;
    InternalDragItemRef idi;   // the overlay of the move under way

    // The grid (computed anew at every read).
    int GridHorizontal() const;
    int GridVertical() const;
    int StartVerticalGrid() const;
    int FirstRowTop() const;
    // Whether the item lies where its stored place is read back: within
    // kFarthest of the origin either way (StoredSizes), and not read from
    // beyond it.
    static bool WithinReach(const DraggableObject &item);

    // Options: each setter applies at once and, but for Font, raises
    // Event_Change(false).
    int FontSize() const { return mFontSize; }
    void SetFontSize(int size);
    QString Font() const { return mFont; }
    void SetFont(const QString &font);
    int IconSize() const;
    void SetIconSize(int size);
    int KeepArranged() const { return mKeepArranged; }
    // Kept arranged by the key, or not (-1). The user's choice (inSlices)
    // arranges a long list in slices of time, the event loop turning between.
    void SetKeepArranged(int key, bool inSlices = false);
    FolderItemRef BackGroundImageFile() const { return mBackGroundImageFile; }
    void SetBackGroundImageFile(const FolderItemRef &file);
    bool HasBackgroundColor() const { return mHasBackgroundColor; }
    void SetHasBackgroundColor(bool value);
    bool HasBackGroundImage() const { return mHasBackGroundImage; }
    void SetHasBackGroundImage(bool value);
    Color BackgroundColor() const { return mBackgroundColor; }
    void SetBackgroundColor(Color color);
    bool ScrollImage() const { return mScrollImage; }
    void SetScrollImage(bool value);
    bool SnapToGrid() const { return mSnapToGrid; }
    void SetSnapToGrid(bool value);
    // The label colour the background asks for.
    Color FontColor() const;
    // Gives every item that colour, then redraws.
    void SetFontColor();

    // Icon size, numbering and extent.
    void ViewSize(int width, int height);
    void UpdateObjectsIndex();
    void UpdateObjectsSize();
    // After items were added, moved or arranged: the margins of the placement
    // in force, Command's inversion of snapping included.
    void AdjustSize(bool growOnly, bool force);

    // Placing (snapping is SnapToGrid, inverted while Command is held).
    bool ActualSnapToGrid() const;
    void GridCoordinates(int &x, int &y) const;
    bool ObjectsInSpot(int x, int y, int w, int h, bool selecting);
    void AddObject(const DraggableObjectRef &item);
    // Gives an item about to be added the view's icon size, font and label
    // colour, laid out and drawn as the add would: a long add does it item
    // by item in its slices, and the add itself then finds it done.
    void PrepareNewItem(DraggableObject &item) { prepareNewItem(item, FontColor()); }
    // The labels of items of these names as this view lays them out, for a
    // set that works them out ahead on a worker (TextWidthsAhead) while an
    // add makes its items.
    std::vector<TextWidthsAhead::Text> LabelTexts(const std::vector<QString> &names) const;
    // Moves each item, in list order, to the first free grid cell from its
    // snapped place (FreeCells).
    void Cleanup(const std::vector<DraggableObjectRef> &items);
    // The spots the free-cell searches tried since the view was made: the
    // measure of their work, which grows with the items they placed.
    std::size_t SpotsTried() const { return mSpotsTried; }

    // Clean-up and arranging by a sort key.
    void Cleanup(int key);
    void Arrange(const std::vector<DraggableObjectRef> &items);
    // The View menu's Clean Up: the selection into free cells when there is
    // one, else every item along the rows; in slices of time, as a list of
    // tens of thousands takes longer than a user waits for a window.
    void CleanUp();
    void CleanupSelection();
    void MenuHit(IndexedMenu &item) override;
    void EnableMenu(IndexedMenu &item) override;

    // Selection and removal.
    void SelectAll();
    bool RemoveObject(const DraggableObjectRef &item, bool notify = true);
    int RemoveObjects(const std::vector<DraggableObjectRef> &items);
    // The document took entries out of the array, none before the index from
    // (ItemList::Remove): the view redraws, and once the command has ended
    // (last) fits its content to what is left. It raises nothing.
    void EntriesRemoved(int from, bool last);
    // The document added entries at the end of the array, from the index
    // from on (ItemList::Add): the view gives them its looks and places them
    // as AddObjects does, snapped as the list view's add snaps them when
    // snapForced, and redraws. Each slice of the add goes on with the cells
    // the slices before it took (AddPlacing), so the slices together try as
    // many spots as one add of all the items. Once the command has ended
    // (last) a view kept arranged is arranged by its key. It raises nothing.
    void EntriesAdded(int from, bool last, bool snapForced);

    // Selection. TrackMouse takes content coordinates; SelectObject(-1, ...)
    // stands for no item and follows the click rule with the recorded Shift or
    // Ctrl.
    int TrackMouse(int x, int y);
    void SelectObject(int index, bool scroll);
    void SelectByDrag();
    static bool CheckIn(int x, int y, int width, int height);
    // Notes the selection a rubber band starts from.
    void SaveObjectsSelectStatus();
    // Whether the item shows selected: the band's choice while one is
    // dragged, else the document's.
    bool IsSelected(const DraggableObject &item) const;

    // Moves: the overlay of the selection or of one item, (originX, originY)
    // the screen position of the content origin.
    void DragSelection(int originX, int originY);
    void DragObject(const DraggableObjectRef &item, int originX, int originY);
    // (x, y), a canvas point, lies inside the content area of the window.
    bool InsideWindow(int x, int y) const;
    // The index the "DOIT" flavour of a drag item names: a drag of this
    // program naming an item of the view; -1 otherwise.
    int DraggedIndex(const DragItem &drag, int reference);

    // Keys. Each selects the item it reaches as ReachObject does: the nearest
    // item in a direction (-1 left or up, 1 right or down); the first item
    // along the rows (-1, Home) or the last (1, End); in the current item's
    // column the farthest item within a visible height (-1 Page Up, 1 Page
    // Down), or the nearest beyond when none lies that near. With nothing
    // selected, the directions start as SelectNear's do; with no item in the
    // direction, the current item (the topmost selected) is selected alone,
    // and with Shift nothing changes.
    void SelectNear(int direction, bool horizontal);
    void SelectEnd(int direction);
    void SelectPage(int direction);
    // The search of the letters typed so far, which selects the item it
    // chooses alone, whatever keys the letter's event holds: a capital typed
    // with Shift narrows the selection as a small letter does.
    void FindInitials(const QString &typed) override;
    // The rule of keys: the item at the index is scrolled into view and
    // selected alone, however many were selected; extending (Shift held) it
    // joins the selection or leaves it, as a Shift-click's item does.
    void ReachObject(int index, bool extending);
    // The letters typed; the container hands both views one, so that both
    // search by one rule and one call ends either's burst.
    TypedSearch &Typing() const { return *mTyping; }
    void SetTyping(std::shared_ptr<TypedSearch> typing);

    // Saved state. Errors of the reader: above 0 nothing, 0 the last-resort
    // alert, below 0 the message and a quit without writing (the last two
    // reach the application as a StoredRecordError).
    void HandleError(const RuntimeException &error);

    // The items as both views share them.
    ObjectArrayRef Objects() override { return mObjects; }
    void LoadDictionary(const DictionaryRef &d) override;
    void SetObjects(const ObjectArrayRef &objs) override;
    void Refresh() override;
    // Lays out again the label of each item whose name changed since its looks
    // were made (an item renamed outside the program), so the view shows the
    // present name as the list does at its rebuild; true when one changed.
    bool UpdateRenamedLabels();
    // The same once the event at hand is done, redrawing what changed; the
    // calls made meanwhile are one.
    void UpdateRenamedLabelsSoon();
    int ObjectsCount() override;
    std::shared_ptr<ItemList> Document() const override { return mDocument.Get(); }
    void SetDocument(std::shared_ptr<ItemList> document) override;
    int SelCount() override;
    std::vector<DraggableObjectRef> SelObjects() override;
    bool SelectNone() override;
    void AddObjects(const ObjectArrayRef &objs, bool replace) override;
    CriticalSection &Busy() override { return mObjects->Busy; }
    DictionaryRef toDictionary(bool withObjects) override;
    void RemoveSelected() override;
    // How a screen reader reads the view: a list of its items in reading
    // order (row by row, each row from the left), each named by its item,
    // selected as the view shows it and described, when its item is hidden,
    // by the word the list view's status column shows; the item selected
    // last (the top of the stack) has the focus.
    // Each question costs the same at any length of the list: the order is
    // kept (ReadingOrder) until the items or their places change, and the
    // item under a point is found through the cells of the grid.
    QString AccessibleText() const override;
    int AccessiblePartCount() const override;
    AccessiblePart AccessiblePartAt(int index) const override;
    int AccessibleFocusedPart() const override;
    int AccessiblePartUnder(int x, int y) const override;

protected:
    void Event_Paint(Graphics &g) final;
    void MouseMove(int x, int y) final;
    bool Event_MouseDown(int x, int y) final;
    void Event_MouseDrag(int x, int y) final;
    void Event_MouseUp(int x, int y) final;
    void Event_DoubleClick(int x, int y) final;
    bool KeyDown(const QString &key) final;
    // Letters typed after the focus comes back start a search of their own.
    void FocusLost() final { mTyping->Settle(); }
    bool RaiseAcceptDrag(const DragItemRef &item, int x, int y) final;
    bool RaiseHandleDrop(const DragItemRef &item, int x, int y) final;
    void RaiseOpen() final;
    bool Event_Resized() final;
    void Event_Scroll() final;

    // The view's events; its Open is the chain's Event_Open, raised at the end
    // of the view's own opening.
    virtual void Event_Change(bool itemsChanged) { (void)itemsChanged; }
    // True keeps the item.
    virtual bool Event_CancelRemove(DraggableObject &item)
    {
        (void)item;
        return false;
    }
    virtual void Event_MouseMove(int x, int y) { (void)x, (void)y; }
    // The item under the pointer changed.
    virtual void Event_Hit(int x, int y) { (void)x, (void)y; }
    // The Delete key: true when the holder dealt with it.
    virtual bool Event_Delete() { return false; }
    virtual bool Event_keyDown(const QString &key)
    {
        (void)key;
        return false;
    }

private:
    // The background picture stretched to the main screen over the fill colour,
    // made once for each picture, screen size and colour.
    struct BackgroundCache {
        PictureRef picture;
        PictureRef source;
        int width = 0, height = 0;
        Color fill;
    };

    using ItemsAt = std::vector<DraggableObjectRef>::const_iterator;

    bool letsGo(const DraggableObjectRef &item);
    void leave(const std::unordered_set<const DraggableObject *> &going);
    void prepareNewItem(DraggableObject &item, Color colour);
    bool preparedAlike(const DraggableObject &item, Color colour) const;
    static void clampToMargin(DraggableObject &item);
    // Gives every item the view's new looks (each is drawn anew).
    void restyleItems(const std::function<void(DraggableObject &)> &restyle);
    // Kept arranged: the whole array by its key; else, when snapping, the
    // placed items into free cells. True when it did either, which measures
    // the content anew (AdjustSize).
    bool arrangeOrSnap(const std::vector<DraggableObjectRef> &placed);
    // The grid as the free-cell searches walk it.
    FreeCells::Lattice lattice() const;
    // Where the items placed beyond reach go instead: the grid, moved in by
    // the margins in a view that does not snap, so that no item placed
    // there moves every item (takeIntoExtent).
    FreeCells::Lattice reachLattice(bool snapping) const;
    // Adds the items' boxes to the occupied cells.
    void occupy(OccupiedCells &occupied, ItemsAt first, ItemsAt last) const;
    void occupyWithinReach(OccupiedCells &occupied, ItemsAt first, ItemsAt last) const;
    // Moves each item placed beyond reach (WithinReach) to the first free
    // cell in reading order; the others stay.
    void placeWithinReach(OccupiedCells &occupied, FreeCells &cells, ItemsAt first, ItemsAt last);
    // An add as given: its items placed beyond reach are moved within it.
    void bringWithinReach(AddPlacing &placing, ItemsAt first, ItemsAt last);
    // The items read placed beyond reach are moved within it, told once.
    void placeReadItemsWithinReach();
    // Moves each item, in order, to the first free cell from its snapped
    // place, as the cells lie after the items before it.
    void placeInCells(OccupiedCells &occupied, FreeCells &cells, ItemsAt first, ItemsAt last);
    // Lays the items out along the rows from the cell at on; answers the
    // cell after the last.
    QPoint arrange(ItemsAt first, ItemsAt last, QPoint at);
    // The entries from the index from on are new: each takes the view's
    // looks, its number and its place; the content grows to take them. True
    // when the view is to be drawn again: a new item lies in sight, or every
    // item moved. The caller holds Busy.
    bool takeAdded(std::size_t from, bool snapForced);
    std::unique_ptr<AddPlacing> startPlacing(std::size_t from, bool snapForced, const FreeCells::Lattice &grid);
    void growOver(ItemsAt first, ItemsAt last, bool snapping);
    void endPlacing();
    std::optional<std::vector<DraggableObjectRef>> sortedBy(const std::vector<DraggableObjectRef> &list, int key,
                                                            TimeSlices *slices);
    void arrangeInSlices(int key);
    void cleanUpInSlices(const std::vector<DraggableObjectRef> &list);
    void paintBackground(Graphics &g);
    PictureRef stretchedBackground(int width, int height, Color fill);
    void paintGrid(Graphics &g);
    void enableMenuItems();
    bool cleanUpCommand();
    // The items, their array held for the walk: no share of each item is
    // taken, nor a copy of the list made.
    std::shared_ptr<const std::vector<DraggableObjectRef>> items() const { return {mObjects, &mObjects->Items}; }
    void readOptions(const DictionaryRef &d);
    void readScroll(const DictionaryRef &d);
    // SelectObject with its Shift rule given: extending, the item joins the
    // selection or leaves it; otherwise it is selected alone unless it is
    // selected already.
    void selectObject(int index, bool scroll, bool extending);
    // A key's move: to the item it reached, or, with none, on the current one.
    void reachOrStay(const DraggableObjectRef &reached, const DraggableObjectRef &current);
    // Whether the item lies in line with the grid cell at (x, y) for the keys.
    bool inLine(const DraggableObject &item, int x, int y, bool horizontal) const;
    void restack(const DraggableObjectRef &item, bool toTop);
    // After a change that adds or moves no item (a resize, a scroll, new icon
    // sizes, a removal, a restore): the margins of the stored snapping, so that
    // Command held meanwhile moves nothing.
    void adjustSizeInPlace(bool growOnly, bool force);
    void adjustSize(bool growOnly, bool force, bool snapping);
    // How far the items reach beyond the content's margins: the content is
    // moved by a negative shift and is at least as large as Right x Bottom.
    struct Extent {
        int ShiftX = 0, ShiftY = 0, Right = 0, Bottom = 0;
    };
    Extent viewExtent() const { return {0, 0, Width(), Height()}; }
    void takeIntoExtent(Extent &extent, const DraggableObject &item, bool snapping) const;
    void fitContent(const Extent &extent, bool growOnly, bool force);
    void scrollIntoView(const DraggableObject &item);
    void startBand(int x, int y);
    void updateBand(int x, int y);
    void endBand();
    void startMove(int x, int y);
    void updateMove(int x, int y);
    void endMove(int x, int y);
    void moveDragged(int x, int y);

    BackgroundCache mBackgroundCache;
    int mPreviousDragX = 0;   // the canvas point of the move's last drag event
    int mPreviousDragY = 0;
    bool mLabelsCheckPending = false;
    bool mLabelsCheckAgain = false;   // a refresh came while the list was read
    using LabelsClock = std::chrono::steady_clock;
    // The list's names are read for this long at a time, the rest after a
    // turn of the event loop.
    static constexpr std::chrono::milliseconds kLabelsSlice{5};
    // How far ahead the paint fetches the items it looks over.
    static constexpr std::size_t kLookAhead = 8;
    std::size_t updateRenamedLabels(std::size_t from, std::optional<LabelsClock::time_point> until, bool &changed);
    void checkLabelsSoon(const std::weak_ptr<Object> &self, const ObjectArrayRef &array, std::size_t from);
    // The document's selection changed: the view shows it and tells
    // assistive technology of it.
    void selectionShown();
    // The items in reading order, made anew when they or their places
    // changed since it was last asked for.
    const ReadingOrder &readOrder() const;
    DraggableObjectRef focusItem() const;
    int readIndex(const DraggableObject *item) const;
    mutable ReadingOrder mReadOrder;
    // Counts the changes of the items' boxes that move no item (a new icon
    // size or font, a label laid out again): the reading order's cells
    // follow them.
    std::uint64_t mReshaped = 0;
    // The focus item as last found, and what it was found at: the selection,
    // the array and its stacking order. Found again once any of them changed.
    struct FocusFound {
        std::uint64_t Selection = 0;
        const void *Array = nullptr;
        std::size_t Count = 0;
        std::uint64_t Restacks = 0;
        bool operator==(const FocusFound &) const = default;
    };
    mutable std::optional<std::pair<FocusFound, std::weak_ptr<DraggableObject>>> mFocusFound;
    std::uint64_t mRestacks = 0;
    // A change of the items or their places under way: assistive technology
    // hears of the new order once, as the outermost change ends (an add of
    // many slices, and the arranging that ends it, are one change).
    class OrderChange {
    public:
        explicit OrderChange(ObjectsCanvas &canvas) : mCanvas(canvas) { ++canvas.mOrderChanges; }
        ~OrderChange()
        {
            if (--mCanvas.mOrderChanges == 0)
                mCanvas.NotifyAccessibleParts();
        }
        OrderChange(const OrderChange &) = delete;
        OrderChange &operator=(const OrderChange &) = delete;

    private:
        ObjectsCanvas &mCanvas;
    };
    int mOrderChanges = 0;
    bool selectedAlone(const DraggableObject *item) const;
    std::weak_ptr<DraggableObject> mToldFocus;
    ViewDocument mDocument{[this] { selectionShown(); }};
    // The rubber band: the records selected as it started, and those it
    // selects now.
    std::unordered_set<const DragObjectInterface *> mBandStart, mBandSelection;
    bool mBanding = false;
    std::size_t mSpotsTried = 0;
    std::shared_ptr<TypedSearch> mTyping = std::make_shared<TypedSearch>();
    // The letters of the last search, which the next one may continue.
    QString mTypedBefore;
    // The add that joins the list in slices; nil between adds.
    std::unique_ptr<AddPlacing> mPlacing;
    // Counts every move of placed items, so that a placing knows its cells
    // still lie as it left them.
    std::uint64_t mPlacesMoved = 0;
};
