/*
 * Checks that a canvas item survives being written to a dictionary and read back, and what happens
 * when parts of that record are missing or wrong. The fixture makes one item over a model of a
 * real file, and storedWith() changes a record of it before a constructor reads it. A missing
 * position, height or status falls back to defaults, while an unreadable model ends in a fatal
 * StoredRecordError. The last test compares StoredForm, which reuses unchanged sections, with
 * toDictionary.
 */
#include "ItemFixtures.h"

#include "folders/ManagedFolder.h"
#include "platform/core/Collection.h"
#include "platform/files/FolderItem.h"
#include "storage/StoredRecordError.h"
#include "storage/XMLDictionary.h"
#include "views/icons/ObjectCanvasModule.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
class DraggableObjectStorageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString path = QDir(dir.path()).filePath(QStringLiteral("Reports"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        model = std::make_shared<ManagedFolder>(FolderItem::FromPath(path));
        stored = std::make_shared<DraggableObject>(model);
        // Place and height differ from the defaults seen below, (0, 0) and 32, so a value that was
        // not read back can't pass unnoticed.
        stored->Size(64, 48);
        stored->Left = 120;
        stored->Top = 45;
        stored->Index = 3;
        stored->mFont = QStringLiteral("Serif");
        stored->mFontSize = 15;
        stored->mFontColor = Color::FromRGB(255, 255, 255);
        stored->Visible = true;
    }

    // The stored form with one section changed by `edit`.
    DictionaryRef storedWith(const std::function<void(Dictionary &)> &edit)
    {
        // The sections toDictionary gives are not frozen, so edit may change them in place; those
        // of StoredForm are frozen.
        DictionaryRef record = stored->toDictionary(selected);
        edit(*record);
        return record;
    }

    // Declared first and so destroyed last: the folder on disk outlives the model and the item
    // that refer to it.
    QTemporaryDir dir;
    std::shared_ptr<ManagedFolder> model;
    std::shared_ptr<DraggableObject> stored;
    bool selected = true;   // as the view's document has it
};
}

TEST_F(DraggableObjectStorageTest, AnItemComesBackAsItWasStored)
{
    const DictionaryRef record = stored->toDictionary(selected);
    // The lists are compared in order, so the sequence of the keys counts as well as their names.
    EXPECT_EQ(KeysOf(record), (QStringList{"kReference", "kPosition", "kDimension", "kFontSettings", "kStatus"}));
    EXPECT_EQ(KeysOf(record->Value("kFontSettings").As<Dictionary>()),
              (QStringList{"kFont", "kFontSize", "kFontColor"}));
    EXPECT_EQ(KeysOf(record->Value("kStatus").As<Dictionary>()), (QStringList{"kVisible", "kEnabled", "kSelected"}));

    DraggableObject back(record);
    EXPECT_EQ(back.Name(), QStringLiteral("Reports"));
    EXPECT_EQ(back.Index, 3);
    EXPECT_EQ(QPoint(back.Left, back.Top), QPoint(120, 45));
    EXPECT_EQ(QSize(back.mWidth, back.mHeight), QSize(64, 48));
    EXPECT_EQ(back.mFont, QStringLiteral("Serif"));
    EXPECT_EQ(back.mFontSize, 15);
    EXPECT_EQ(back.mFontColor, Color::FromRGB(255, 255, 255));
    EXPECT_TRUE(back.Visible);
    EXPECT_FALSE(back.Enabled);
    // The selection is passed in when storing and comes back in StoredSelected, apart from the
    // item's other state.
    EXPECT_TRUE(back.StoredSelected);
    ASSERT_TRUE(back.PlainImage && back.SelectedImage);
    EXPECT_EQ(back.PlainImage->Width(), back.Width());
}

TEST_F(DraggableObjectStorageTest, MissingSectionsOtherThanTheReferenceKeepTheDefaults)
{
    DraggableObject noPosition(storedWith([](Dictionary &d) { d.Remove("kPosition"); }));
    EXPECT_EQ(QPoint(noPosition.Left, noPosition.Top), QPoint(0, 0));
    // Defaults apply to single values too, not only to whole sections: the stored width of 64
    // stays while the height becomes 32 instead of 48.
    DraggableObject noHeight(
        storedWith([](Dictionary &d) { d.Value("kDimension").As<Dictionary>()->Remove("kHeight"); }));
    EXPECT_EQ(QSize(noHeight.mWidth, noHeight.mHeight), QSize(64, 32));
    DraggableObject noStatus(storedWith([](Dictionary &d) { d.Remove("kStatus"); }));
    EXPECT_FALSE(noStatus.StoredSelected);
    // A model record without a kind is a managed item.
    DraggableObject noKind(storedWith([](Dictionary &d) {
        d.Value("kReference").As<Dictionary>()->Value("kDragObject").As<Dictionary>()->Remove("kInterfaceid");
    }));
    EXPECT_EQ(noKind.Name(), QStringLiteral("Reports"));
}

TEST_F(DraggableObjectStorageTest, TheViewsRebuildAManagedItemFromItsKind)
{
    DictionaryRef record = model->toDictionary();
    auto made = std::dynamic_pointer_cast<ManagedFolder>(ObjectCanvasModule::CreateDragObject(record));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->FolderTitle(), QStringLiteral("Reports"));
    record->Remove(QStringLiteral("kInterfaceid"));
    EXPECT_TRUE(std::dynamic_pointer_cast<ManagedFolder>(ObjectCanvasModule::CreateDragObject(record)));
    // An absent kind falls back to the managed item, but a kind of 2 gives null; an item stored
    // with such a model can't be read.
    record->SetValue(QStringLiteral("kInterfaceid"), 2);
    EXPECT_EQ(ObjectCanvasModule::CreateDragObject(record), nullptr);
}

TEST_F(DraggableObjectStorageTest, AnItemWithoutAReadableModelEndsTheReading)
{
    // In turn: no reference, no index, no model, a model that is not a dictionary, and a model of
    // kind 2. All five must end in the same fatal error.
    const std::function<void(Dictionary &)> faults[] = {
        [](Dictionary &d) { d.Remove("kReference"); },
        [](Dictionary &d) { d.Value("kReference").As<Dictionary>()->Remove("kIndex"); },
        [](Dictionary &d) { d.Value("kReference").As<Dictionary>()->Remove("kDragObject"); },
        [](Dictionary &d) { d.Value("kReference").As<Dictionary>()->SetValue("kDragObject", 5); },
        [](Dictionary &d) {
            d.Value("kReference").As<Dictionary>()->Value("kDragObject").As<Dictionary>()->SetValue("kInterfaceid", 2);
        },
    };
    for (const auto &fault : faults) {
        try {
            DraggableObject item(storedWith(fault));
            ADD_FAILURE() << "an item was made";
        } catch (const StoredRecordError &e) {
            EXPECT_TRUE(e.Fatal());
            EXPECT_EQ(e.Message, QStringLiteral("Invalid Object Reference"));
        }
    }
}

TEST_F(DraggableObjectStorageTest, ErrorsAboveZeroAreIgnoredAndZeroGoesToTheLastResortAlert)
{
    EXPECT_NO_THROW(stored->HandleError(RuntimeException(QStringLiteral("Invalid Status info"), 1)));
    try {
        // No number is given here, and the error is not ignored: it comes back as a
        // StoredRecordError that is not fatal and carries a text for the alert.
        stored->HandleError(OutOfBoundsException(QStringLiteral("broken")));
        ADD_FAILURE() << "nothing was raised";
    } catch (const StoredRecordError &e) {
        EXPECT_FALSE(e.Fatal());
        EXPECT_FALSE(e.AlertText.isEmpty());
    }
}

// The form a save writes keeps each section that did not change as the same
// frozen dictionary, and always reads as the full form.
TEST_F(DraggableObjectStorageTest, TheSavedFormKeepsTheSectionsThatDidNotChange)
{
    const char *sections[] = {"kPosition", "kDimension", "kFontSettings", "kStatus"};
    // The changes add up, and each form is compared with the one just before it. After the move,
    // Left is 130, so kPosition must be new and the other three sections the same objects as
    // before.
    const struct {
        const char *what;
        std::function<void()> change;
        const char *changed;
    } steps[] = {
        {"nothing", [] {}, nullptr},
        {"a move", [&] { stored->Left += 10; }, "kPosition"},
        {"a selection", [&] { selected = false; }, "kStatus"},
        {"a font", [&] { stored->mFontSize = 12; }, "kFontSettings"},
        {"a size", [&] { stored->Size(80, 48); }, "kDimension"},
    };
    DictionaryRef last = stored->StoredForm(selected);
    for (const auto &step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        const DictionaryRef saved = stored->StoredForm(selected);
        const DictionaryRef full = stored->toDictionary(selected);
        EXPECT_EQ(XMLDictionary::ExportText(saved, false), XMLDictionary::ExportText(full, false));
        for (const char *name : sections) {
            const DictionaryRef section = saved->Value(name).As<Dictionary>();
            EXPECT_TRUE(section->Frozen()) << name;
            EXPECT_FALSE(full->Value(name).As<Dictionary>()->Frozen()) << name;
            // A null name means no section may change; the QByteArray makes == compare the text,
            // not two pointers.
            const bool changed = step.changed && QByteArray(step.changed) == name;
            EXPECT_EQ(section == last->Value(name).As<Dictionary>(), !changed) << name;
        }
        last = saved;
    }
}
