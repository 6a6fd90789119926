/*
 * Builds an item from a stored dictionary record and writes an item back as one. The constructor
 * reads the reference, then the position, dimension, font and status sections, and then has the
 * looks set up. A reference that cannot be read ends the construction, while a key missing from a
 * later section costs only the rest of that section. Both writing methods share storedForm and
 * differ in whether the sections have slots in the item that outlive the call.
 */
#include "views/icons/DraggableObject.h"

#include "base/Quorda_Error_Handling.h"
#include "base/StoredText.h"
#include "platform/core/Exceptions.h"
#include "platform/core/KeptDictionary.h"
#include "storage/StoredRecordError.h"
#include "views/container/StoredSizes.h"
#include "views/icons/ObjectCanvasModule.h"

#include <algorithm>
#include <functional>

namespace {
// HandleError goes by the sign: a negative number throws, a positive one lets reading go on.
const int kFatal = -1;
const int kIncomplete = 1;

// Keys are literals: every stored item is read at each launch.
DictionaryRef section(const DictionaryRef &record, const QString &name)
{
    DictionaryRef d = record->ValueRef(name).As<Dictionary>();
    // A null here becomes an exception, so callers use the returned section without a check of
    // their own.
    if (!d)
        throw TypeMismatchException(QStringLiteral("The section %1 holds no dictionary").arg(name));
    return d;
}

const Variant &value(const DictionaryRef &d, const QString &name)
{
    return d->ValueRef(name);
}
}

DraggableObject::DraggableObject(const DictionaryRef &record)
{
    readReference(record);
    readSections(record);
    // This has to come last: the label layout and the look source take the font, label size,
    // colour and icon size that readSections sets.
    UpdateImage();
}

void DraggableObject::readReference(const DictionaryRef &record)
{
    // Without its model an item cannot be shown, sorted or stored: a reference
    // that cannot be read is as fatal as a missing one.
    try {
        const DictionaryRef reference = section(record, QStringLiteral("kReference"));
        // Read before the object on purpose or not, the order counts: if kIndex is missing, the
        // next line is skipped, DragObject stays null and the item is refused.
        Index = value(reference, QStringLiteral("kIndex")).Int32Value();
        DragObject = ObjectCanvasModule::CreateDragObject(section(reference, QStringLiteral("kDragObject")));
    } catch (const KeyNotFoundException &) {
    } catch (const TypeMismatchException &) {
    }
    // One test covers a caught exception and a null from CreateDragObject alike. With kFatal,
    // HandleError throws, so readSections runs only for an item that has its model.
    if (!DragObject)
        HandleError(RuntimeException(QStringLiteral("Invalid Object Reference"), kFatal));
}

void DraggableObject::readSections(const DictionaryRef &record)
{
    // Only a missing key is absorbed here. Members assigned before it keep their new values, those
    // after it keep what they held, and the next section is still read. Other exceptions, such as
    // the type mismatch from section, leave the constructor.
    const auto guarded = [this](const char *message, const std::function<void()> &read) {
        try {
            read();
        } catch (const KeyNotFoundException &) {
            HandleError(RuntimeException(QString::fromLatin1(message), kIncomplete));
        }
    };
    guarded("Invalid Position info", [&] {
        const DictionaryRef d = section(record, QStringLiteral("kPosition"));
        // A place beyond the canvas's reach is taken at its edge and told by
        // the view that places the item anew: once for the whole list.
        Left = StoredSizes::Number(value(d, QStringLiteral("kLeft")), 0, QStringLiteral("left edge of an item"));
        Top = StoredSizes::Number(value(d, QStringLiteral("kTop")), 0, QStringLiteral("top edge of an item"));
        // Tested before the clamping below, which overwrites the stored numbers.
        StoredBeyondReach = !StoredSizes::Reaches(Left) || !StoredSizes::Reaches(Top);
        if (StoredBeyondReach) {
            // Keeps the place as stored: a Left of kFarthest + 5 becomes kFarthest, and the full
            // number remains only here.
            StoredPlace = QPoint(Left, Top);
            Left = std::clamp(Left, -StoredSizes::kFarthest, StoredSizes::kFarthest);
            Top = std::clamp(Top, -StoredSizes::kFarthest, StoredSizes::kFarthest);
        }
    });
    guarded("Invalid Dimension info", [&] {
        const DictionaryRef d = section(record, QStringLiteral("kDimension"));
        mWidth =
            StoredSizes::IconSize(value(d, QStringLiteral("kWidth")), mWidth, QStringLiteral("icon width of an item"));
        mHeight = StoredSizes::IconSize(value(d, QStringLiteral("kHeight")), mHeight,
                                        QStringLiteral("icon height of an item"));
    });
    guarded("Invalid Font Settings", [&] {
        const DictionaryRef d = section(record, QStringLiteral("kFontSettings"));
        // The order shows when a key is missing: without kFontSize the item takes the stored font
        // but keeps its earlier label size and colour.
        mFont = StoredText::Bounded(value(d, QStringLiteral("kFont")).StringValue(), StoredText::kLongestPhrase,
                                    QStringLiteral("font of an item"), QStringLiteral("a font's name"));
        mFontSize = StoredSizes::TextSize(value(d, QStringLiteral("kFontSize")), mFontSize,
                                          QStringLiteral("label size of an item"));
        mFontColor = value(d, QStringLiteral("kFontColor")).ColorValue();
    });
    guarded("Invalid Status info", [&] {
        const DictionaryRef d = section(record, QStringLiteral("kStatus"));
        Visible = value(d, QStringLiteral("kVisible")).BooleanValue();
        Enabled = value(d, QStringLiteral("kEnabled")).BooleanValue();
        // Only noted for others to use: writing does not look at it but takes the selection as an
        // argument.
        StoredSelected = value(d, QStringLiteral("kSelected")).BooleanValue();
    });
}

DictionaryRef DraggableObject::toDictionary(bool selected)
{
    return storedForm(nullptr, selected);
}

DictionaryRef DraggableObject::StoredForm(bool selected)
{
    // Lending mStored gives the four sections slots that last from one call to the next;
    // toDictionary passes null and has none.
    return storedForm(&mStored, selected);
}

DictionaryRef DraggableObject::storedForm(StoredSections *kept, bool selected)
{
    // Maps a section to its slot: &StoredSections::Font gives the address of kept->Font, or null
    // when nothing is kept.
    const auto slot = [kept](DictionaryRef StoredSections::*section) { return kept ? &(kept->*section) : nullptr; };
    // The section and key names must stay the same as those the reading methods look up, or the
    // values count as missing at the next read.
    auto record = NewDictionary();
    auto reference = NewDictionary();
    reference->SetValue(QStringLiteral("kIndex"), Index);
    // The reference is built anew on each call; the choice between kept and fresh is passed on to
    // the model instead.
    reference->SetValue(QStringLiteral("kDragObject"), kept ? DragObject->StoredForm() : DragObject->toDictionary());
    record->SetValue(QStringLiteral("kReference"), reference);

    KeptDictionary position(slot(&StoredSections::Position));
    // Writes the current place, not StoredPlace, so an item clamped on reading is stored at the
    // edge unless it has moved since.
    position.SetValue(QStringLiteral("kLeft"), Left);
    position.SetValue(QStringLiteral("kTop"), Top);
    record->SetValue(QStringLiteral("kPosition"), position.Done());

    KeptDictionary dimension(slot(&StoredSections::Dimension));
    dimension.SetValue(QStringLiteral("kWidth"), mWidth);
    dimension.SetValue(QStringLiteral("kHeight"), mHeight);
    record->SetValue(QStringLiteral("kDimension"), dimension.Done());

    KeptDictionary font(slot(&StoredSections::Font));
    font.SetValue(QStringLiteral("kFont"), mFont);
    font.SetValue(QStringLiteral("kFontSize"), mFontSize);
    font.SetValue(QStringLiteral("kFontColor"), mFontColor);
    record->SetValue(QStringLiteral("kFontSettings"), font.Done());

    KeptDictionary status(slot(&StoredSections::Status));
    status.SetValue(QStringLiteral("kVisible"), Visible);
    status.SetValue(QStringLiteral("kEnabled"), Enabled);
    status.SetValue(QStringLiteral("kSelected"), selected);
    record->SetValue(QStringLiteral("kStatus"), status.Done());
    return record;
}

void DraggableObject::HandleError(const RuntimeException &error)
{
    if (error.ErrorNumber > 0)
        return;
    // Reached for zero and negative numbers. Only zero adds the error text; the -1 from
    // readReference goes out with an empty string there.
    throw StoredRecordError(error.Message, error.ErrorNumber,
                            error.ErrorNumber == 0 ? Quorda_Error_Handling::ErrorText(error) : QString());
}
