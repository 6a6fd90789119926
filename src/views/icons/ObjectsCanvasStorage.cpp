#include "views/icons/ObjectsCanvas.h"

#include "base/Quorda_Error_Handling.h"
#include "base/StoredText.h"
#include "folders/FoldersManagement.h"
#include "folders/ManagedFolder.h"
#include "folders/StoredRecordsAhead.h"
#include "platform/core/Collection.h"
#include "platform/core/Console.h"
#include "platform/core/QuitRequest.h"
#include "platform/files/FolderChangedNotification.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/TextWidthsAhead.h"
#include "platform/threads/WorkAhead.h"
#include "platform/ui/FirstPaintProbe.h"
#include "storage/StoredRecordError.h"
#include "views/container/CanvasScrollBar.h"
#include "views/container/StoredSizes.h"
#include "views/icons/FreeCells.h"
#include "views/icons/OccupiedCells.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <utility>
#include <vector>

namespace {
const int kIncomplete = 1;

QString key(const char *name)
{
    return QString::fromLatin1(name);
}

DictionaryRef section(const DictionaryRef &record, const char *name)
{
    DictionaryRef d = record->Value(key(name)).As<Dictionary>();
    if (!d)
        throw TypeMismatchException(QStringLiteral("The section %1 holds no dictionary").arg(key(name)));
    return d;
}

// What the reading of the stored items can have worked out ahead, in their
// order: the records' stored forms (nil where damaged), their alias records
// (empty for an item whose record the reading will find damaged), whether
// the kinds of their names are wanted, and the widths of the labels as
// stored, in their fonts.
struct Ahead {
    std::vector<DictionaryRef> Records;
    std::vector<QByteArray> Aliases;
    std::vector<bool> KindsWanted;
    std::vector<TextWidthsAhead::Text> Labels;
};

// What a part of the stored items gives ahead, read on a few threads: the
// reading only looks at the records.
struct StoredLabel {
    QString Font;
    int Size = 0;
    QString Title;
};
struct StoredPart {
    std::vector<DictionaryRef> Records;
    std::vector<QByteArray> Aliases;
    std::vector<bool> KindsWanted;
    std::vector<StoredLabel> Labels;
};
constexpr int kItemsInPart = 128;

// The items from first to last, numbered from 1.
StoredPart storedPart(const Collection &objects, int first, int last)
{
    StoredPart part;
    part.Records.reserve(std::size_t(last - first + 1));
    part.Aliases.reserve(std::size_t(last - first + 1));
    part.KindsWanted.reserve(std::size_t(last - first + 1));
    part.Labels.reserve(std::size_t(last - first + 1));
    for (int n = first; n <= last; ++n) {
        const auto item = objects.Item(n).As<Dictionary>();
        const auto reference = item ? item->Lookup(QStringLiteral("kReference"), Variant()).As<Dictionary>() : nullptr;
        const auto model =
            reference ? reference->Lookup(QStringLiteral("kDragObject"), Variant()).As<Dictionary>() : nullptr;
        part.Records.push_back(model);
        part.Aliases.push_back(ManagedFolder::StoredAlias(model));
        part.KindsWanted.push_back(ManagedFolder::StoredKindWanted(model));
        QString title = ManagedFolder::StoredTitle(model);
        const auto settings =
            item ? item->Lookup(QStringLiteral("kFontSettings"), Variant()).As<Dictionary>() : nullptr;
        if (title.isEmpty() || !settings)
            continue;
        // A damaged section, or a font's name longer than any, is told of by
        // the reading itself.
        try {
            QString font = settings->Value(QStringLiteral("kFont")).StringValue();
            if (StoredText::Fits(font, StoredText::kLongestPhrase))
                part.Labels.push_back(
                    {std::move(font), settings->Value(QStringLiteral("kFontSize")).Int32Value(), std::move(title)});
        } catch (const std::exception &) {
        }
    }
    return part;
}

Ahead storedAhead(const Collection &objects)
{
    const int count = objects.Count();
    WorkAhead<StoredPart> parts(
        std::size_t((count + kItemsInPart - 1) / kItemsInPart),
        [&objects, count](std::size_t i) {
            const int first = int(i) * kItemsInPart + 1;
            return storedPart(objects, first, std::min(count, first + kItemsInPart - 1));
        },
        3, 2);
    Ahead ahead;
    ahead.Records.reserve(std::size_t(count));
    ahead.Aliases.reserve(std::size_t(count));
    ahead.KindsWanted.reserve(std::size_t(count));
    ahead.Labels.reserve(std::size_t(count));
    // Items mostly share one font; the fonts are resolved here, on the
    // thread that lays the labels out.
    std::map<std::pair<QString, int>, QFont> fonts;
    for (std::size_t i = 0; i < parts.Count(); ++i) {
        StoredPart &part = parts.Take(i);
        std::move(part.Records.begin(), part.Records.end(), std::back_inserter(ahead.Records));
        std::move(part.Aliases.begin(), part.Aliases.end(), std::back_inserter(ahead.Aliases));
        ahead.KindsWanted.insert(ahead.KindsWanted.end(), part.KindsWanted.begin(), part.KindsWanted.end());
        for (StoredLabel &label : part.Labels) {
            // Measured bold and set on two lines where too wide for one, as
            // DraggableObject lays out its label.
            std::pair<QString, int> face{std::move(label.Font), label.Size};
            auto found = fonts.find(face);
            if (found == fonts.end())
                found = fonts.emplace(face, Graphics::ResolveFont(face.first, face.second, true, false, false)).first;
            ahead.Labels.push_back({found->second, std::move(label.Title), DraggableObject::LabelLimit(label.Size),
                                    DraggableObject::kLabelLineMargin});
        }
    }
    return ahead;
}
}

void ObjectsCanvas::LoadLabelFont()
{
    Graphics::LoadFont(QLatin1String(kDefaultFont), kDefaultFontSize, true);
    // A look's mask is measured in the font a new picture starts with.
    QImage plane(1, 1, QImage::Format_RGB32);
    Graphics(plane).TextHeight();
}

DictionaryRef ObjectsCanvas::toDictionary(bool withObjects)
{
    auto options = NewDictionary();
    options->SetValue(key("kIconSize"), IconSize());
    options->SetValue(key("kFont"), Font());
    options->SetValue(key("kFontSize"), FontSize());
    options->SetValue(key("kSnapToGrid"), SnapToGrid());
    options->SetValue(key("kKeepArranged"), KeepArranged());
    options->SetValue(key("kBackgroundColor"), BackgroundColor());
    options->SetValue(key("kBackGroundImageFile"), Variant(BackGroundImageFile()));
    options->SetValue(key("kScrollImage"), ScrollImage());
    options->SetValue(key("kHasBackgroundColor"), HasBackgroundColor());
    options->SetValue(key("kHasBackGroundImage"), HasBackGroundImage());

    auto record = NewDictionary();
    record->SetValue(key("kOptions"), options);
    if (withObjects && !mObjects->Items.empty()) {
        auto objects = std::make_shared<Collection>();
        // In one go: the items and their selection are written as they stand.
        // Each asks whether its watch reported a change; what the watches
        // reported is read once for all of them.
        const FolderChangedNotification::Batch batch;
        for (const DraggableObjectRef &item : mObjects->Items)
            objects->Add(item->toDictionary(IsSelected(*item)));
        record->SetValue(key("kObjects"), objects);
    }
    auto scroll = NewDictionary();
    const auto h = hScrollBar.lock();
    const auto v = vScrollBar.lock();
    scroll->SetValue(key("kScrollLeft"), h ? h->Value() : 0);
    scroll->SetValue(key("kScrollTop"), v ? v->Value() : 0);
    record->SetValue(key("kScroll"), scroll);
    return record;
}

void ObjectsCanvas::LoadDictionary(const DictionaryRef &d)
{
    const OrderChange told(*this);
    const auto guarded = [this](const char *message, const std::function<void()> &read) {
        try {
            read();
        } catch (const KeyNotFoundException &) {
            HandleError(RuntimeException(key(message), kIncomplete));
        }
    };
    guarded("Invalid Options Settings", [&] { readOptions(d); });
    if (d->HasKey(key("kObjects"))) {
        const auto objects = d->Value(key("kObjects")).As<Collection>();
        if (!objects)
            throw TypeMismatchException(QStringLiteral("The stored items are no collection"));
        const long long building = FirstPaintProbe::MonotonicNanoseconds();
        Ahead stored = storedAhead(*objects);
        const StoredRecordsAhead records(std::move(stored.Records), std::move(stored.Aliases),
                                         std::move(stored.KindsWanted));
        const TextWidthsAhead labels(std::move(stored.Labels));
        std::vector<DragObjectRef> selected;
        for (int n = 1; n <= objects->Count(); ++n) {
            // A quit asked for from outside abandons the launch that reads
            // the list: what was built is dropped, and nothing is written.
            if (n % kItemsInPart == 0 && QuitRequest::Asked())
                return;
            const DictionaryRef stored = objects->Item(n).As<Dictionary>();
            if (!stored)
                throw TypeMismatchException(QStringLiteral("A stored item is no dictionary"));
            const auto item = std::make_shared<DraggableObject>(stored);
            mObjects->Items.push_back(item);
            if (item->StoredSelected)
                selected.push_back(item->DragObject);
        }
        FirstPaintProbe::Span("items-built", building, FirstPaintProbe::MonotonicNanoseconds());
        placeReadItemsWithinReach();
        mDocument->RestoreSelection(selected);
        // The array's positions are the items' indices from now on.
        UpdateObjectsIndex();
    }
    adjustSizeInPlace(false, false);
    guarded("Invalid scroll settings", [&] { readScroll(d); });
}

// Such places were written by a long add before its places were bounded,
// or by hand: the items are placed apart, in free cells, and one line tells
// of them all, the first one's stored place with it.
void ObjectsCanvas::placeReadItemsWithinReach()
{
    const std::vector<DraggableObjectRef> &list = mObjects->Items;
    const auto beyond = [](const DraggableObjectRef &item) { return !WithinReach(*item); };
    const auto first = std::find_if(list.cbegin(), list.cend(), beyond);
    if (first == list.cend())
        return;
    const QPoint stored = (*first)->StoredBeyondReach ? (*first)->StoredPlace : QPoint((*first)->Left, (*first)->Top);
    const auto count = std::count_if(first, list.cend(), beyond);
    const FreeCells::Lattice grid = reachLattice(SnapToGrid());
    OccupiedCells occupied(grid.ColumnStep, grid.RowStep);
    occupied.Reserve(list.size());
    occupyWithinReach(occupied, list.cbegin(), list.cend());
    FreeCells cells(occupied, grid);
    placeWithinReach(occupied, cells, first, list.cend());
    Console::WriteLine(QStringLiteral("Shadebox: the stored places of %1 %2 lie beyond %3 pixels (the first at "
                                      "%4, %5): they are placed in free cells of the grid")
                           .arg(count)
                           .arg(count == 1 ? QStringLiteral("item") : QStringLiteral("items"))
                           .arg(StoredSizes::kFarthest)
                           .arg(stored.x())
                           .arg(stored.y()));
}

// A look out of its range is brought into it (StoredSizes); only a section
// that cannot be read ends the launch.
void ObjectsCanvas::readOptions(const DictionaryRef &record)
{
    const DictionaryRef d = section(record, "kOptions");
    SetIconSize(
        StoredSizes::IconSize(d->Value(key("kIconSize")), IconSize(), QStringLiteral("icon size of the icon view")));
    SetFont(StoredText::Bounded(d->Value(key("kFont")).StringValue(), StoredText::kLongestPhrase,
                                QStringLiteral("font of the icon view"), QStringLiteral("a font's name")));
    SetFontSize(
        StoredSizes::TextSize(d->Value(key("kFontSize")), FontSize(), QStringLiteral("label size of the icon view")));
    SetSnapToGrid(d->Value(key("kSnapToGrid")).BooleanValue());
    const QString arrangement = QStringLiteral("arrangement of the icon view");
    const int arranged = StoredSizes::Number(d->Value(key("kKeepArranged")), -1, arrangement);
    SetKeepArranged(StoredSizes::Choice(arranged, arranged >= -1 && arranged < ManagedFolder::SortLabelTable()->Count(),
                                        -1, arrangement));
    SetBackgroundColor(d->Value(key("kBackgroundColor")).ColorValue());
    SetBackGroundImageFile(d->Value(key("kBackGroundImageFile")).As<FolderItem>());
    SetScrollImage(d->Value(key("kScrollImage")).BooleanValue());
    SetHasBackgroundColor(d->Value(key("kHasBackgroundColor")).BooleanValue());
    SetHasBackGroundImage(d->Value(key("kHasBackGroundImage")).BooleanValue());
}

void ObjectsCanvas::readScroll(const DictionaryRef &record)
{
    const DictionaryRef d = section(record, "kScroll");
    const int left = StoredSizes::Scroll(d->Value(key("kScrollLeft")),
                                         QStringLiteral("horizontal scroll position of the icon view"));
    if (const auto h = hScrollBar.lock())
        h->SetValue(left);
    const int top =
        StoredSizes::Scroll(d->Value(key("kScrollTop")), QStringLiteral("vertical scroll position of the icon view"));
    if (const auto v = vScrollBar.lock())
        v->SetValue(top);
}

void ObjectsCanvas::HandleError(const RuntimeException &error)
{
    if (error.ErrorNumber > 0)
        return;
    throw StoredRecordError(error.Message, error.ErrorNumber,
                            error.ErrorNumber == 0 ? Quorda_Error_Handling::ErrorText(error) : QString());
}
