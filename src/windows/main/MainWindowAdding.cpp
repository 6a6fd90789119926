// Adding items to the main window: drops on either view and the chooser sheet
// all end in AddFolderItems, which tests each item and makes the entries of
// those it takes, which the item list adds (ItemList::Add).
#include "windows/main/MainWindow.h"

#include "windows/main/ChooseFolderItems.h"
#include "folders/FoldersManagement.h"
#include "folders/IdentitySet.h"
#include "folders/ManagedFolder.h"
#include "platform/files/FolderChangedNotification.h"
#include "platform/graphics/TextWidthsAhead.h"
#include "platform/threads/BackgroundPool.h"
#include "platform/threads/TimeSlices.h"
#include "platform/ui/Beep.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageDialog.h"
#include "storage/DataFileBounds.h"
#include "views/container/ObjectsContainer.h"
#include "views/icons/ObjectsCanvas.h"
#include "windows/main/CommandProgress.h"
#include "windows/main/CommandScope.h"
#include "windows/main/MainWindowTexts.h"

#include <QLocale>
#include <QScopeGuard>
#include <algorithm>
#include <iterator>

bool MainWindow::FoldersContainer_AcceptDrag(const DragItemRef &drag, int, int)
{
    if (mChooser || !drag)
        return false;
    const auto canvas = mFoldersContainer->theCanvas();
    for (int n = 1; n <= drag->ItemCount(); ++n) {
        const int reference = drag->ItemID(n);
        if (drag->FlavorFileReferenceAvailable(reference))
            canvas->DragItemid.push_back(reference);
    }
    return !canvas->DragItemid.empty();
}

bool MainWindow::FoldersContainer_HandleDrop(const DragItemRef &drag, int x, int y)
{
    std::vector<FolderItemRef> files;
    for (const int reference : mFoldersContainer->theCanvas()->DragItemid)
        files.push_back(drag->FlavorFileReference(reference));
    AddFolderItems(files, x, y);
    return true;
}

void MainWindow::FoldersContainer_HandleDropObject(DragItem &item)
{
    std::vector<FolderItemRef> files;
    if (item.FolderItemAvailable()) {
        do {
            files.push_back(item.FolderItem());
        } while (item.NextItem());
    }
    AddFolderItems(files, -1, -1);
}

void MainWindow::SelectFolderItems()
{
    if (mChooser)
        return;   // one chooser at a time
    mChooser = std::make_shared<ChooseFolderItems>();
    mChooser->DontResolveAlias = true;
    mChooser->AllowHiddenItems = Keyboard::AsyncOptionKey();
    mChooser->Title = kSelectFolderTitle();
    mChooser->Message = kSelectFolderPrompt();
    mChooser->Parent = this;
    mChooser->Show();
}

// An add is a command of the item list, as Remove is: the window looks at
// each item and makes its entry, telling what it refuses, and the list takes
// the entries in slices of time, the views placing each slice's together.
// Its refusal messages hold the lock, so a close asked for meanwhile runs
// once the add has ended. Items added are saved at once, as items removed
// are.
void MainWindow::AddFolderItems(const std::vector<FolderItemRef> &items, int x, int y)
{
    CommandScope command(*this);
    EnteredSection busy(*mBusy);
    if (items.empty() || !listTakes(items.size()))
        return;
    const auto canvas = mFoldersContainer->theCanvas();
    QPoint origin(kAddOriginX - canvas->scLeft, kAddOriginY - canvas->scTop);
    if (x != -1 && y != -1)
        origin = QPoint(std::max(0, x - canvas->ViewWidth / 2), std::max(0, y - canvas->ViewHeight / 2));
    int added = 0;
    TimeSlices slices;
    {
        CommandProgress progress(*this, CommandProgress::Verb::Adding);
        // What the watches tell of the new items before they are placed is
        // told again once they are: their pictures are made as the items
        // are.
        mChangedUnplaced.emplace();
        const auto placed = qScopeGuard([this] { mChangedUnplaced.reset(); });
        added = addItems(items, origin, progress);
        mChangedRecords.insert(mChangedRecords.end(), mChangedUnplaced->begin(), mChangedUnplaced->end());
    }
    // A long add ends in a slice of its own: the window's interface, which
    // follows as the command ends, counts every item selected.
    if (slices.Due())
        slices.Turn();
    takeChangedFolders();
    if (added > 0)
        mItems->Save();
    RequestSave();
}

// Every item of the add counts, before any is looked at: the list that is
// saved must be one that the next launch reads, and an add past the most
// takes none of its items rather than some.
bool MainWindow::listTakes(std::size_t adding)
{
    const qint64 listed = mItems->Count();
    const qint64 most = DataFileBounds::MostItems();
    if (listed + qint64(adding) <= most)
        return true;
    const QLocale locale;
    MessageDialog dialog;
    dialog.IconKind = MessageDialog::Icon::Caution;
    dialog.Message = MainWindowTexts::kListFullMessage().replace(QLatin1String("<?MAX>"), locale.toString(most));
    dialog.Explanation = MainWindowTexts::kListFullExplanation()
                             .replace(QLatin1String("<?N>"), locale.toString(listed))
                             .replace(QLatin1String("<?ADD>"), locale.toString(qint64(adding)))
                             .replace(QLatin1String("<?TOT>"), locale.toString(listed + qint64(adding)));
    dialog.ShowModalWithin(this);
    return false;
}

namespace {
// The texts of the new items' labels, gathered a few names at a time, and
// the kinds the new items' files are read ahead for, queued a few at a time:
// the names and paths of a long add alone fill a slice or two, and on a heap
// that many frees left behind, an allocation of them may take long. True in
// sliced when the event loop had a turn on the way.
std::vector<TextWidthsAhead::Text> labelTextsOf(const ObjectsCanvas &canvas, const std::vector<FolderItemRef> &items,
                                                TimeSlices &slices, bool &sliced)
{
    constexpr std::size_t kNamesAtATime = 1024;
    std::vector<TextWidthsAhead::Text> texts;
    texts.reserve(items.size());
    std::vector<QString> names;
    std::vector<FolderItemRef> some;
    const auto take = [&] {
        std::vector<TextWidthsAhead::Text> laid = canvas.LabelTexts(names);
        std::move(laid.begin(), laid.end(), std::back_inserter(texts));
        ManagedFolder::ReadKindsAhead(some);
        names.clear();
        some.clear();
    };
    for (const FolderItemRef &item : items) {
        names.push_back(item ? item->Name() : QString());
        some.push_back(item);
        if (names.size() == kNamesAtATime)
            take();
        if (slices.Due()) {
            slices.Turn();
            sliced = true;
        }
        // A quit asked for meanwhile takes none of the items: the labels
        // are wanted no more.
        if (slices.Stopped())
            return {};
    }
    take();
    return texts;
}
}

// Each item is looked at once and matched by its object against the listed
// items and those taken before it. Another name of a file (a hard link) is
// an item of its own. The new items are selected, when the view selects
// several. Answers how many joined the list.
int MainWindow::addItems(const std::vector<FolderItemRef> &items, QPoint origin, CommandProgress &progress)
{
    const auto canvas = mFoldersContainer->theCanvas();
    FoldersManagement::Eligibility eligibility;
    IdentitySet listed = FoldersManagement::Eligibility::Listed();
    IdentitySet accepted;
    accepted.Reserve(items.size());
    // The new items' labels are laid out ahead on workers while they are made.
    // Making the set that hands them over takes a slice of its own in a long
    // add.
    TimeSlices slices;
    bool sliced = false;
    std::vector<TextWidthsAhead::Text> texts = labelTextsOf(*canvas, items, slices, sliced);
    if (slices.Stopped())
        return 0;
    if (sliced)
        slices.Turn();
    const TextWidthsAhead labels(std::move(texts));
    // Each new item's label asks whether its watch reported a change; what
    // the watches reported is read once for many, as in the other commands.
    const FolderChangedNotification::Batch batch;
    if (slices.Due())
        slices.Turn();
    const auto made = std::make_shared<ObjectArray>();
    int taken = 0;
    const auto make = [&](int n) {
        const FolderItemRef &f = items[std::size_t(n)];
        const FolderItem::Status look = f ? f->Look() : FolderItem::Status();
        // The same item twice in one add is taken once, without a message.
        if ((f && accepted.Contains(*f, look.Id)) || !checkFolder(f, look, eligibility, listed))
            return;
        auto item =
            std::make_shared<DraggableObject>(std::make_shared<ManagedFolder>(f), DraggableObject::LaidOutByView{});
        item->Left = origin.x() + kAddStep * taken;
        item->Top = origin.y() + kAddStep * taken;
        ++taken;
        canvas->PrepareNewItem(*item);
        made->Items.push_back(std::move(item));
        accepted.Add(*f, look.Id);
    };
    const int added = mItems->Add(int(items.size()), *made, make, canvas->SelectionType == 1, progress.Reporter());
    // Plain data of one entry per item, which the GUI thread need not wait
    // to see freed.
    BackgroundPool::Release(std::move(listed));
    BackgroundPool::Release(std::move(accepted));
    return added;
}

bool MainWindow::CheckFolder(const FolderItemRef &item)
{
    if (!item)
        return false;
    FoldersManagement::Eligibility eligibility;
    return checkFolder(item, item->Look(), eligibility, FoldersManagement::Eligibility::Listed());
}

bool MainWindow::checkFolder(const FolderItemRef &item, const FolderItem::Status &look,
                             FoldersManagement::Eligibility &eligibility, const IdentitySet &listed)
{
    if (!item)
        return false;
    if (item->IsVolume()) {
        Beep::Play();
        return false;
    }
    const FolderResult code = eligibility.Test(item, look, listed);
    if (CodeOf(code) < 0) {
        // A name that is not text cannot be shown: its folder is named instead.
        const QString shown =
            code == FolderResult::UnreadableName ? FoldersManagement::UnreadableNameFolder(item) : item->Name();
        Tell(FolderReport(code, shown));
        return false;
    }
    return true;
}

std::vector<FolderItemRef> MainWindow::Folders()
{
    std::vector<FolderItemRef> result;
    const std::shared_ptr<ListedItems> items = mItems->Items();
    for (int i = 0; items && i < items->Count(); ++i) {
        ManagedFolder *record = items->RecordAt(i);
        result.push_back(record ? record->Folder() : nullptr);
    }
    return result;
}
