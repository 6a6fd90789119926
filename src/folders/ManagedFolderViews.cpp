#include "folders/ManagedFolder.h"

#include "base/Settings.h"
#include "folders/FolderResult.h"
#include "folders/FolderReport.h"
#include "platform/files/DirectorySize.h"

#include <cmath>

namespace {
enum SortKey { kName = 0, kStatus = 1, kModified = 2, kCreated = 3, kSize = 4, kKind = 5, kLabel = 6 };

// The time one measurement of a folder may take, in sixtieths of a second.
constexpr int kMeasureTicks = 30;
// Linux has no Finder labels: every item carries "none".
constexpr int kNoLabel = 0;

const QString kStatusLabel = QStringLiteral("Status");
}

QString ManagedFolder::Name()
{
    return FolderTitle();
}

// A view cannot rename the item nor replace its icon.
void ManagedFolder::SetName(const QString &) {}

void ManagedFolder::SetPicture(const PictureRef &) {}

DictionaryRef ManagedFolder::DragData()
{
    return mDragData;
}

void ManagedFolder::SetDragData(const DictionaryRef &value)
{
    mDragData = value;
}

bool ManagedFolder::Visible()
{
    return FolderVisible();
}

Variant ManagedFolder::SortData(int index)
{
    switch (index) {
    case kName: return Name();
    case kStatus: return FolderVisible() ? 1 : 0;
    case kModified: return ModificationDate;
    case kCreated: return CreationDate;
    case kSize: measureSize(); return FolderSize;
    case kKind: return FolderKind;
    case kLabel: return shownFolder() ? Variant(kNoLabel) : Variant();
    default: return Variant();
    }
}

// A size once known is kept until the item is found anew; a folder that takes
// longer than its budget stays unmeasured and is measured from the start on
// the next request.
void ManagedFolder::measureSize()
{
    if (InfoProcessed() || SizeCalculated || FolderMissing)
        return;
    FolderItemRef item = Folder();
    if (!item)
        return;
    if (item->Directory()) {
        DirectorySize size;
        if (size.Update(*item, true, kMeasureTicks)) {
            FolderSize = double(size.PhysicalTotalSize());
            SizeCalculated = true;
        }
    } else {
        FolderSize = double(DirectorySize::PhysicalFileTotalLength(*item));
        SizeCalculated = true;
    }
}

DictionaryRef ManagedFolder::SortLabelTable()
{
    auto labels = NewDictionary();
    labels->SetValue(int(kName), kNameLabel());
    labels->SetValue(int(kStatus), kStatusLabel);
    labels->SetValue(int(kModified), kModificationLabel());
    labels->SetValue(int(kCreated), kCreationLabel());
    labels->SetValue(int(kSize), kSizeLabel());
    labels->SetValue(int(kKind), kKindLabel());
    return labels;
}

DictionaryRef ManagedFolder::SortLabels()
{
    if (!Labels)
        Labels = SortLabelTable();
    return Labels;
}

// A text that is no label sorts by name.
int ManagedFolder::SortIndex(const QString &label)
{
    const DictionaryRef labels = SortLabels();
    for (int i = 0; i < labels->Count(); ++i) {
        const bool found = labels->ValueAt(i).StringValue() == label;
        if (found)
            return labels->Key(i).Int32Value();
    }
    return kName;
}

QString ManagedFolder::SortLabel(int index)
{
    return SortLabels()->Lookup(index, QString()).StringValue();
}

DictionaryRef ManagedFolder::ListData()
{
    auto row = NewDictionary();
    row->SetValue(kNameLabel(), Name());
    row->SetValue(kStatusLabel, Status());
    return row;
}

QString ManagedFolder::Status()
{
    if (FolderMissing && NoticeMissingFolder())
        return kMissing();
    return FolderVisible() ? kVisible() : kInvisible();
}

// KB up to 1024 KB, then MB up to 1024 MB, then GB; two decimals at most,
// without trailing zeros.
QString ManagedFolder::FolderSizeText()
{
    double amount = FolderSize / 1024;
    QString unit = QStringLiteral(" KB");
    if (amount > 1024) {
        amount /= 1024;
        unit = QStringLiteral(" MB");
        if (amount > 1024) {
            amount /= 1024;
            unit = QStringLiteral(" GB");
        }
    }
    const double rounded = std::round(amount * 100) / 100;
    return QString::number(rounded == 0 ? 0.0 : rounded, 'g', 15) + unit;
}

// A hidden item is shown first when the setting asks for it.
FolderReport ManagedFolder::Open(bool &showAttempted, LateResult late)
{
    FolderResult code = FolderResult::Done;
    showAttempted = false;
    if (!FolderVisible() && Settings::Current().ShowOnDoubleClick) {
        code = Show(false);
        showAttempted = true;
    }
    if (code == FolderResult::Done)
        code = OpenInFinder(std::move(late));
    return FolderReport(code, FolderTitle(), FolderContext::Opening);
}

// A visible item may go. A hidden item still on disk never leaves the window;
// a hidden item that is missing goes when the user confirms.
FolderReport ManagedFolder::RemoveCheck()
{
    if (FolderVisible())
        return {};
    if (FolderMissing)
        return FolderReport(FolderResult::ConfirmRemoveMissing, FolderTitle());
    return FolderReport(FolderResult::Hidden, FolderTitle(), FolderContext::Removing);
}
