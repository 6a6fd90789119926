// The view container's saved state: both views' sections without items, the
// items once, and the page shown.

#include "views/container/ObjectsContainer.h"

#include "base/Quorda_Error_Handling.h"
#include "platform/core/Collection.h"
#include "platform/threads/CooperativeYield.h"
#include "platform/ui/PagePanel.h"
#include "storage/StoredRecordError.h"
#include "views/container/StoredSizes.h"
#include "views/icons/ObjectsCanvas.h"
#include "views/list/ObjectsList.h"

#include <functional>
#include <optional>

namespace {
const QString kObjectCanvas = QStringLiteral("kObjectCanvas");
const QString kObjectList = QStringLiteral("kObjectList");
const QString kObjects = QStringLiteral("kObjects");
const QString kViewPanel = QStringLiteral("kViewPanel");

const int kCanvasUnreadable = -1;
const int kListUnreadable = 1;

// A view's section, without any items it put there.
DictionaryRef viewSection(ObjectsContainerInterface &view)
{
    DictionaryRef d = view.toDictionary(false);
    if (d->HasKey(kObjects))
        d->Remove(kObjects);
    return d;
}

DictionaryRef section(const DictionaryRef &d, const QString &key)
{
    DictionaryRef found = d->Value(key).As<Dictionary>();
    if (!found)
        throw TypeMismatchException(QStringLiteral("The section %1 holds no dictionary").arg(key));
    return found;
}

}

// The message alone: the shell tells what to do with the file, which is to
// move it aside. The folder that holds it holds the settings and the lock of
// the copy that runs as well, so no text ever advises deleting that.
QString ObjectsContainer::InvalidDataText()
{
    return kInvalidDataMessage();
}

DictionaryRef ObjectsContainer::toDictionary(bool withObjects)
{
    return storedForm(withObjects, false);
}

DictionaryRef ObjectsContainer::StoredForm(const std::function<bool()> &giveWay)
{
    return storedForm(true, true, giveWay);
}

DictionaryRef ObjectsContainer::storedForm(bool withObjects, bool asSaved, const std::function<bool()> &giveWay)
{
    auto d = NewDictionary();
    const ObjectArrayRef objs = current().Objects();
    // No addition may change the array while it is walked.
    EnteredSection hold(objs->Busy);
    d->SetValue(kObjectCanvas, viewSection(*theCanvas()));
    d->SetValue(kObjectList, viewSection(*objList));
    if (withObjects) {
        const ItemList &document = *Document();
        auto items = NewCollection();
        for (std::size_t i = 0; i < objs->Items.size(); ++i) {
            const DraggableObjectRef &item = objs->Items[i];
            const bool selected = document.IsSelected(item->DragObject.get());
            items->Add(asSaved ? item->StoredForm(selected) : item->toDictionary(selected));
            YieldToOtherThreads();
            if (giveWay && giveWay())
                return nullptr;
        }
        d->SetValue(kObjects, items);
    }
    d->SetValue(kViewPanel, View());
    return d;
}

void ObjectsContainer::loadCanvas(const DictionaryRef &d)
{
    const DictionaryRef canvas = section(d, kObjectCanvas);
    const Variant items = d->Value(kObjects);
    if (!items.As<Collection>())
        throw TypeMismatchException(QStringLiteral("The stored items are no collection"));
    canvas->SetValue(kObjects, items);
    theCanvas()->LoadDictionary(canvas);
}

void ObjectsContainer::LoadDictionary(const DictionaryRef &d)
{
    current();
    // Every section is read whatever became of the one before; the first
    // failure that ends the program is raised once all are read.
    std::optional<StoredRecordError> failure;
    const auto report = [&](int errorNumber) {
        try {
            HandleError(RuntimeException(InvalidDataText(), errorNumber));
        } catch (const StoredRecordError &e) {
            if (!failure)
                failure = e;
        }
    };
    const auto read = [&](int errorNumber, const std::function<void()> &readSection) {
        try {
            readSection();
        } catch (const KeyNotFoundException &) {
            report(errorNumber);
        } catch (const StoredRecordError &e) {
            if (!failure)
                failure = e;
        } catch (const std::exception &) {
            // A section of the wrong kind is as damaged as a missing one,
            // whichever view it belongs to.
            report(kCanvasUnreadable);
        }
    };
    read(kCanvasUnreadable, [&] { loadCanvas(d); });
    read(kListUnreadable, [&] { objList->LoadDictionary(section(d, kObjectList)); });
    read(kCanvasUnreadable, [&] {
        const QString page = QStringLiteral("page shown of the views");
        const int view = StoredSizes::Number(d->Lookup(kViewPanel, 0), 0, page);
        SetView(StoredSizes::Choice(view, view == 0 || view == 1, 0, page));
    });
    if (failure)
        throw *failure;
}

void ObjectsContainer::HandleError(const RuntimeException &e)
{
    if (e.ErrorNumber > 0)
        return;
    throw StoredRecordError(e.Message, e.ErrorNumber,
                            e.ErrorNumber == 0 ? Quorda_Error_Handling::ErrorText(e) : QString());
}
