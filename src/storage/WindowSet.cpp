/*
 * Turns the main window's stored dictionary into fields and the fields back into a dictionary.
 * Loading overwrites the frame's fields one by one, so a value that is missing or out of range
 * leaves the field as it stood, while the other entries fall back to fixed defaults. The
 * container's dictionary is held by reference on both ways, so later changes to it are seen by its
 * other holders too. A failure numbered above 0 lets loading go on; other numbers leave
 * HandleError as a StoredRecordError.
 */
#include "storage/WindowSet.h"

#include "base/Quorda_Error_Handling.h"
#include "base/StoredText.h"
#include "base/WindowPlacement.h"
#include "platform/core/Console.h"
#include "storage/StoredRecordError.h"

namespace {
// The entry as a dictionary: nil and other kinds are failures of the caller.
DictionaryRef requireDictionary(const Variant &v, const char *key)
{
    auto d = v.As<Dictionary>();
    if (!d)
        throw NilObjectException(QStringLiteral("%1 holds nothing").arg(QLatin1String(key)));
    return d;
}

// A place or size of the frame that no screen holds is dropped, and the
// value of a new record stands in its place.
enum class Measure { Position, Size };

// The callers pass the field's present value as the fallback: in a new record a dropped width
// becomes 500, in one loaded before it stays at the earlier width.
std::int32_t bounded(std::int32_t stored, std::int32_t fallback, Measure measure, const char *what)
{
    const bool isSize = measure == Measure::Size;
    if (isSize ? WindowPlacement::SizeFits(stored) : WindowPlacement::PositionFits(stored))
        return stored;
    Console::WriteLine(QStringLiteral("Shadebox: the stored %1 of the main window is dropped: %2 pixels is beyond any "
                                      "screen (%3 to %4)")
                           .arg(QLatin1String(what))
                           .arg(stored)
                           .arg(isSize ? 0 : -WindowPlacement::kFarthest - 1)
                           .arg(isSize ? WindowPlacement::kLargest : WindowPlacement::kFarthest));
    return fallback;
}

// The nil default makes an absent key and a stored nil come out alike, as a null reference that
// the caller has to test.
DictionaryRef optionalDictionary(const Dictionary &d, const char *key)
{
    return d.Lookup(QString::fromLatin1(key), Variant()).As<Dictionary>();
}
}

WindowSet::WindowSet(const DictionaryRef &d)
{
    if (d)
        LoadDictWinSet(d);
}

DictionaryRef WindowSet::toDictionary() const
{
    auto position = NewDictionary();
    position->SetValue("kLeft", Left);
    position->SetValue("kTop", Top);
    auto dimension = NewDictionary();
    dimension->SetValue("kWidth", Width);
    dimension->SetValue("kHeight", Height);

    auto d = NewDictionary();
    d->SetValue("kPosition", position);
    d->SetValue("kDimension", dimension);
    d->SetValue("kHowManyObjects", HowManyObjects);
    d->SetValue("kPassword", Password);
    d->SetValue("kShowInfo", ShowInfo);
    d->SetValue("kObjectsContainer", ObjectsContainerDictionary);
    return d;
}

void WindowSet::LoadDictWinSet(const DictionaryRef &d)
{
    if (!d)
        throw NilObjectException(QStringLiteral("WindowSet.LoadDictWinSet"));
    // The first missing key ends the reading of the whole frame, and what was assigned before it
    // stays. Without "kTop", for instance, Left is already the stored one while Top, Width and
    // Height keep their values. Only KeyNotFoundException is caught here, so a nil "kPosition"
    // still raises out of the load.
    try {
        DictionaryRef position = requireDictionary(d->Value("kPosition"), "kPosition");
        Left = bounded(position->Value("kLeft").Int32Value(), Left, Measure::Position, "left edge");
        Top = bounded(position->Value("kTop").Int32Value(), Top, Measure::Position, "top edge");
        DictionaryRef dimension = requireDictionary(d->Value("kDimension"), "kDimension");
        Width = bounded(dimension->Value("kWidth").Int32Value(), Width, Measure::Size, "width");
        Height = bounded(dimension->Value("kHeight").Int32Value(), Height, Measure::Size, "height");
    } catch (const KeyNotFoundException &) {
        // Number 1 makes HandleError return, so the entries below are still loaded.
        HandleError(RuntimeException(QStringLiteral("Invalid Window Settings"), 1));
    }

    // From here on absent keys give the default written in the call, not the field's present
    // value.
    HowManyObjects = d->Lookup("kHowManyObjects", 0).Int32Value();
    Password = StoredText::Bounded(d->Lookup("kPassword", QString()).StringValue(), StoredText::kLongestPhrase,
                                   QStringLiteral("password of the main window"), QStringLiteral("a phrase"));
    ShowInfo = d->Lookup("kShowInfo", false).BooleanValue();
    DictionaryRef olderCanvas = optionalDictionary(*d, "kObjectCanvas");
    // A container stored as nothing is taken as an empty one, like a missing one.
    ObjectsContainerDictionary = optionalDictionary(*d, "kObjectsContainer");
    if (!ObjectsContainerDictionary)
        ObjectsContainerDictionary = NewDictionary();

    if (olderCanvas) {
        // The items move out of the older canvas into the container before the canvas itself is
        // hung below it, so they are not held in both places. The canvas is the loaded
        // dictionary's own object, so the removal shows there too.
        if (olderCanvas->HasKey("kObjects")) {
            ObjectsContainerDictionary->SetValue("kObjects", olderCanvas->Value("kObjects"));
            olderCanvas->Remove("kObjects");
        }
        ObjectsContainerDictionary->SetValue("kObjectCanvas", olderCanvas);
    }
}

void WindowSet::HandleError(const RuntimeException &e)
{
    if (e.ErrorNumber > 0)
        return;
    // Only number 0 carries an alert text; a negative number leaves it empty, as Message is what
    // is shown then.
    throw StoredRecordError(e.Message, e.ErrorNumber,
                            e.ErrorNumber == 0 ? Quorda_Error_Handling::ErrorText(e) : QString());
}
