// Prints the items the program's data file holds, one a line as
// "title<TAB>stored path<TAB>path", reading it with the program's own storage
// code: the stored path is the one the data file records, the last the item
// it leads to now. Exits 1 when the file cannot be read. Used by the
// end-to-end scripts and the tests that run the program.
#include "folders/ManagedFolder.h"
#include "platform/core/Collection.h"
#include "platform/core/Dictionary.h"
#include "platform/files/AliasRecord.h"
#include "storage/DataFile.h"
#include "storage/WindowSet.h"
#include "storage/XMLDictionary.h"

#include <QApplication>
#include <QTextStream>

namespace {
void printItems(const Variant &value, QTextStream &out)
{
    if (const auto d = value.TryAs<Dictionary>()) {
        const QString modelKey = QStringLiteral("kDragObject");
        if (const auto model = d->HasKey(modelKey) ? d->Value(modelKey).TryAs<Dictionary>() : nullptr) {
            AliasRecord stored;
            stored.SetRecord(XMLDictionary::MemoryBlock2String(
                model->Value(QStringLiteral("kFolderStatus")).As<Dictionary>()->Value(QStringLiteral("kFolderAliasRecord")).MemoryBlockValue()));
            ManagedFolder record(model);
            const FolderItemRef folder = record.Folder();
            out << record.FolderTitle() << '\t' << stored.Path() << '\t' << (folder ? folder->NativePath() : QString())
                << '\n';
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
    printItems(Variant(state->ObjectsContainerDictionary), out);
    return 0;
}
