#include "storage/WindowSet.h"

#include "base/Quorda_Error_Handling.h"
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
    try {
        DictionaryRef position = requireDictionary(d->Value("kPosition"), "kPosition");
        Left = position->Value("kLeft").Int32Value();
        Top = position->Value("kTop").Int32Value();
        DictionaryRef dimension = requireDictionary(d->Value("kDimension"), "kDimension");
        Width = dimension->Value("kWidth").Int32Value();
        Height = dimension->Value("kHeight").Int32Value();
    } catch (const KeyNotFoundException &) {
        HandleError(RuntimeException(QStringLiteral("Invalid Window Settings"), 1));
    }

    HowManyObjects = d->Lookup("kHowManyObjects", 0).Int32Value();
    Password = d->Lookup("kPassword", QString()).StringValue();
    ShowInfo = d->Lookup("kShowInfo", false).BooleanValue();
    DictionaryRef olderCanvas = optionalDictionary(*d, "kObjectCanvas");
    // A container stored as nothing is taken as an empty one, like a missing one.
    ObjectsContainerDictionary = optionalDictionary(*d, "kObjectsContainer");
    if (!ObjectsContainerDictionary)
        ObjectsContainerDictionary = NewDictionary();

    if (olderCanvas) {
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
    throw StoredRecordError(e.Message, e.ErrorNumber,
                            e.ErrorNumber == 0 ? Quorda_Error_Handling::ErrorText(e) : QString());
}
