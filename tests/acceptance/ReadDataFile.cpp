// Prints the items the program's data file holds, one a line as
// "title<TAB>path", reading it with the program's own storage code. Exits 1
// when the file cannot be read. Used by the end-to-end scripts.
//
// With --looks each line goes on with what the views show of the item:
// "<TAB>status<TAB>icon", the status as the list shows it when the record is
// read back, and "missing-picture" when the icon the program stored (the one
// its icon view drew) is the program's picture of a missing item, else
// "item-picture". With --stored each line ends with "<TAB>stored path": the
// path the data file records, before the record looks for its item. With
// --frame it prints the main window's frame instead: "left top width height".
// With --places each line is the item's place in the icon view and whether it
// is selected: "title<TAB>left<TAB>top<TAB>selected" (or "-").
#include "base/GraphicModule.h"
#include "folders/ManagedFolder.h"
#include "platform/core/Collection.h"
#include "platform/core/Dictionary.h"
#include "platform/files/AliasRecord.h"
#include "platform/graphics/Picture.h"
#include "storage/DataFile.h"
#include "storage/WindowSet.h"
#include "storage/XMLDictionary.h"

#include <QApplication>
#include <QTextStream>

namespace {
bool gLooks = false;
bool gStored = false;
bool gPlaces = false;

QString storedPath(const DictionaryRef &model)
{
    const DictionaryRef status = model->Value(QStringLiteral("kFolderStatus")).As<Dictionary>();
    AliasRecord stored;
    stored.SetRecord(
        XMLDictionary::MemoryBlock2String(status->Value(QStringLiteral("kFolderAliasRecord")).MemoryBlockValue()));
    return stored.Path();
}

// The colours of a where the stored picture a is opaque (its whole plane when
// it has no mask) are those of b.
bool sameWhereOpaque(const Picture &a, const Picture &b)
{
    const QImage colours = a.Plane().convertToFormat(QImage::Format_RGB32);
    const QImage other = b.Plane().convertToFormat(QImage::Format_RGB32);
    if (colours.size() != other.size())
        return false;
    const PictureRef mask = a.ExistingMask();
    const QImage grey = mask ? mask->Plane().convertToFormat(QImage::Format_RGB32) : QImage();
    for (int y = 0; y < colours.height(); ++y)
        for (int x = 0; x < colours.width(); ++x)
            if ((grey.isNull() || qGray(grey.pixel(x, y)) == 0) && colours.pixel(x, y) != other.pixel(x, y))
                return false;
    return true;
}

// The stored icon's colours against the missing picture at the stored size.
QString storedLook(const DictionaryRef &model, ManagedFolder &record)
{
    const QString iconsKey = QStringLiteral("kFolderIcons");
    const auto icons = model->HasKey(iconsKey) ? model->Value(iconsKey).TryAs<Dictionary>() : nullptr;
    if (!icons)
        return QStringLiteral("no-picture");
    const PictureRef stored = Picture::FromPNG(
        XMLDictionary::MemoryBlock2String(icons->Value(QStringLiteral("kFolderIcon")).MemoryBlockValue()));
    if (!stored)
        return QStringLiteral("no-picture");
    const PictureRef missing =
        GraphicModule::ScalePict(record.MissingIcon(0), stored->Width(), stored->Height(), true, false, QString());
    return sameWhereOpaque(*stored, *missing) ? QStringLiteral("missing-picture") : QStringLiteral("item-picture");
}

// An icon's record: its item under "kReference", its place and its status.
bool printPlace(const Dictionary &d, QTextStream &out)
{
    const QString positionKey = QStringLiteral("kPosition"), referenceKey = QStringLiteral("kReference");
    if (!d.HasKey(positionKey) || !d.HasKey(referenceKey))
        return false;
    const auto reference = d.Value(referenceKey).As<Dictionary>();
    ManagedFolder record(reference->Value(QStringLiteral("kDragObject")).As<Dictionary>());
    const auto position = d.Value(positionKey).As<Dictionary>();
    const auto status = d.Value(QStringLiteral("kStatus")).As<Dictionary>();
    out << record.FolderTitle() << '\t' << position->Value(QStringLiteral("kLeft")).Int32Value() << '\t'
        << position->Value(QStringLiteral("kTop")).Int32Value() << '\t'
        << (status->Value(QStringLiteral("kSelected")).BooleanValue() ? "selected" : "-") << '\n';
    return true;
}

void printItems(const Variant &value, QTextStream &out)
{
    if (const auto d = value.TryAs<Dictionary>()) {
        if (gPlaces && printPlace(*d, out))
            return;
        const QString modelKey = QStringLiteral("kDragObject");
        if (const auto model = d->HasKey(modelKey) ? d->Value(modelKey).TryAs<Dictionary>() : nullptr) {
            const QString stored = gStored ? storedPath(model) : QString();
            ManagedFolder record(model);
            const FolderItemRef folder = record.Folder();
            out << record.FolderTitle() << '\t' << (folder ? folder->NativePath() : QString());
            if (gLooks)
                out << '\t' << record.Status() << '\t' << storedLook(model, record);
            if (gStored)
                out << '\t' << stored;
            out << '\n';
            return;
        }
        for (const Variant &key : d->Keys())
            printItems(d->Value(key), out);
    } else if (const auto c = value.TryAs<Collection>()) {
        for (int i = 1; i <= c->Count(); ++i)
            printItems(c->Item(i), out);
    }
}
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    gLooks = app.arguments().contains(QStringLiteral("--looks"));
    gStored = app.arguments().contains(QStringLiteral("--stored"));
    gPlaces = app.arguments().contains(QStringLiteral("--places"));
    QTextStream out(stdout);
    FolderItemRef file;
    if (!DataFile::Locate(file) || !file->Exists()) {
        out << "no data file\n";
        return 1;
    }
    QString password;
    std::shared_ptr<WindowSet> state;
    const StorageResult read = DataFile(file).Read(password, state);
    if (!read || !state) {
        out << "unreadable: " << read.Message() << '\n';
        return 1;
    }
    if (app.arguments().contains(QStringLiteral("--frame"))) {
        out << state->Left << ' ' << state->Top << ' ' << state->Width << ' ' << state->Height << '\n';
        return 0;
    }
    printItems(Variant(state->ObjectsContainerDictionary), out);
    return 0;
}
