// Adding items to the main window: drops on either view and the chooser sheet
// all end in AddFolderItems, which tests each item and hands the accepted ones
// to the container in one call.
#include "windows/main/MainWindow.h"

#include "folders/ChooseFolderItems.h"
#include "folders/FoldersManagement.h"
#include "folders/ManagedFolder.h"
#include "platform/threads/CooperativeYield.h"
#include "platform/ui/Beep.h"
#include "platform/ui/Keyboard.h"
#include "views/container/ObjectsContainer.h"
#include "views/icons/ObjectsCanvas.h"
#include "windows/main/CommandScope.h"

#include <algorithm>

bool MainWindow::FoldersContainer_AcceptDrag(const DragItemRef &drag, int, int)
{
    if (cfm || !drag)
        return false;
    const auto canvas = FoldersContainer->theCanvas();
    for (int n = 1; n <= drag->ItemCount(); ++n) {
        const int reference = drag->ItemID(n);
        if (drag->FlavorFileReferenceAvailable(reference))
            canvas->DragItemid.push_back(reference);
        YieldToOtherThreads();
    }
    return !canvas->DragItemid.empty();
}

bool MainWindow::FoldersContainer_HandleDrop(const DragItemRef &drag, int x, int y)
{
    std::vector<FolderItemRef> files;
    for (const int reference : FoldersContainer->theCanvas()->DragItemid)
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
            YieldToOtherThreads();
        } while (item.NextItem());
    }
    AddFolderItems(files, -1, -1);
}

void MainWindow::SelectFolderItems()
{
    if (cfm)
        return;   // one chooser at a time
    cfm = std::make_shared<ChooseFolderItems>();
    cfm->DontResolveAlias = true;
    cfm->AllowHiddenItems = Keyboard::AsyncOptionKey();
    cfm->Title = kSelectFolderTitle();
    cfm->Message = kSelectFolderPrompt();
    cfm->Parent = this;
    cfm->Show();
}

// An add is a command like the others: its refusal messages hold the lock, so
// a close asked for meanwhile runs once the add has ended.
void MainWindow::AddFolderItems(const std::vector<FolderItemRef> &items, int x, int y)
{
    CommandScope command(*this);
    EnteredSection busy(*Busy);
    if (items.empty())
        return;
    const auto canvas = FoldersContainer->theCanvas();
    const bool selectNew = canvas->SelectionType == 1;
    FoldersContainer->SelectNone();

    int originX = kAddOriginX - canvas->scLeft;
    int originY = kAddOriginY - canvas->scTop;
    if (x != -1 && y != -1) {
        originX = std::max(0, x - canvas->ViewWidth / 2);
        originY = std::max(0, y - canvas->ViewHeight / 2);
    }

    auto added = std::make_shared<ObjectArray>();
    std::vector<FolderItemRef> accepted;
    for (const FolderItemRef &f : items) {
        // The same object twice in one add is taken once, without a message.
        const bool repeated = std::any_of(accepted.begin(), accepted.end(),
                                          [&f](const FolderItemRef &a) { return FoldersManagement::Equal(a, f); });
        if (!repeated && CheckFolder(f)) {
            const int k = int(added->Items.size());
            auto item = std::make_shared<DraggableObject>(std::make_shared<ManagedFolder>(f));
            item->Left = originX + kAddStep * k;
            item->Top = originY + kAddStep * k;
            item->Selected = selectNew;
            added->Items.push_back(item);
            accepted.push_back(f);
        }
        YieldToOtherThreads();
    }
    if (!added->Items.empty())
        FoldersContainer->AddObjects(added, false);
    RequestSave();
}

bool MainWindow::CheckFolder(const FolderItemRef &item)
{
    if (!item)
        return false;
    if (item->IsVolume()) {
        Beep::Play();
        return false;
    }
    const FolderResult code = FoldersManagement::TestPath(item);
    if (CodeOf(code) < 0) {
        // A name that is not text cannot be shown: its folder is named instead.
        const QString shown =
            code == FolderResult::UnreadableName ? FoldersManagement::UnreadableNameFolder(item) : item->Name();
        FoldersManagement::FolderError(shown, code, FolderContext::Other);
        return false;
    }
    return true;
}

std::vector<FolderItemRef> MainWindow::Folders()
{
    std::vector<FolderItemRef> result;
    const ObjectArrayRef objects = FoldersContainer->Objects();
    for (size_t i = 0; objects && i < objects->Items.size(); ++i) {
        auto *record = dynamic_cast<ManagedFolder *>(objects->Items[i]->DragObject.get());
        result.push_back(record ? record->Folder() : nullptr);
        YieldToOtherThreads();
    }
    return result;
}
