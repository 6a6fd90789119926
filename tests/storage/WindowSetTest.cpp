/*
 * Each test builds a stored dictionary by hand, constructs a WindowSet from it and checks the
 * fields, or goes the other way through toDictionary. The frame is read in order, position before
 * dimension, and what is not read keeps the values of a new record. Dictionaries and collections
 * are held by shared reference, so many checks compare references to tell a moved or shared object
 * from a copy. The fixture gathers the text of message dialogs, since reading a record is expected
 * to raise none.
 */
#include "platform/core/Collection.h"
#include "platform/core/Exceptions.h"
#include "platform/ui/MessageDialog.h"
#include "storage/StoredRecordError.h"
#include "storage/WindowSet.h"
#include "storage/XMLDictionary.h"
#include "support/Seams.h"

#include <climits>
#include <gtest/gtest.h>

namespace {
// The second entry is added only when k2 is given, so pair("kLeft", 33) has one entry and lets a
// test leave a single key of a frame part out.
DictionaryRef pair(const char *k1, const Variant &v1, const char *k2 = nullptr, const Variant &v2 = Variant())
{
    auto d = NewDictionary();
    d->SetValue(k1, v1);
    if (k2)
        d->SetValue(k2, v2);
    return d;
}

// These four values are also what a missing or dropped part of a stored frame falls back to in the
// tests below.
void expectNewFrame(const WindowSet &ws)
{
    EXPECT_EQ(ws.Left, 0);
    EXPECT_EQ(ws.Top, 0);
    EXPECT_EQ(ws.Width, 500);
    EXPECT_EQ(ws.Height, 500);
}

class WindowSetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The responder holds the fixture's `this` and answers at once, so a dialog shows up as an
        // entry in `messages` rather than waiting for a user.
        MessageDialog::SetResponderForTesting([this](const MessageDialog &d) {
            messages << d.Message;
            return MessageDialog::Answer::Action;
        });
    }
    // An empty responder must replace the one set above before the fixture is destroyed, or a
    // later dialog would write to a dead `messages`.
    void TearDown() override { MessageDialog::SetResponderForTesting({}); }

    QStringList messages;
};
}

TEST_F(WindowSetTest, AnEmptyDictionaryGivesTheValuesOfANewRecord)
{
    WindowSet ws(NewDictionary());
    expectNewFrame(ws);
    EXPECT_EQ(ws.HowManyObjects, 0);
    EXPECT_EQ(ws.Password, QString());
    EXPECT_FALSE(ws.ShowInfo);
    // This has to be an ASSERT, because the next line goes through the reference.
    ASSERT_TRUE(ws.ObjectsContainerDictionary);
    EXPECT_EQ(ws.ObjectsContainerDictionary->Count(), 0);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(WindowSetTest, AFrameReadStopsAtTheFirstMissingKey)
{
    auto d = NewDictionary();
    // kTop is missing, so reading the frame ends right after Left = 33. The width of 640 and the
    // height of 480 are present but never reached, and the size stays 500 by 500.
    d->SetValue("kPosition", pair("kLeft", 33));
    d->SetValue("kDimension", pair("kWidth", 640, "kHeight", 480));
    WindowSet partial(d);
    EXPECT_EQ(partial.Left, 33);
    EXPECT_EQ(partial.Top, 0);
    EXPECT_EQ(partial.Width, 500);
    EXPECT_EQ(partial.Height, 500);

    // Here the whole dimension part is missing. The position already read is kept, and only the
    // size falls back.
    auto noDimension = NewDictionary();
    noDimension->SetValue("kPosition", pair("kLeft", 10, "kTop", 20));
    noDimension->SetValue("kHowManyObjects", 4);
    WindowSet ws(noDimension);
    EXPECT_EQ(ws.Left, 10);
    EXPECT_EQ(ws.Top, 20);
    EXPECT_EQ(ws.Width, 500);
    EXPECT_EQ(ws.Height, 500);
    EXPECT_EQ(ws.HowManyObjects, 4);   // reading goes on after the frame
    EXPECT_TRUE(messages.isEmpty());
}

// A missing key is tolerated, but a key that is present with an unusable value is not: the integer
// 5 gives a type mismatch and a null gives a nil object error, both thrown out of the constructor.
TEST_F(WindowSetTest, AFramePartOfTheWrongKindReachesTheCaller)
{
    auto d = NewDictionary();
    d->SetValue("kPosition", 5);
    EXPECT_THROW(WindowSet{d}, TypeMismatchException);
    // Setting the same key again replaces the 5, so the second construction meets only the null.
    d->SetValue("kPosition", Variant());
    EXPECT_THROW(WindowSet{d}, NilObjectException);
    auto container = NewDictionary();
    container->SetValue("kObjectsContainer", "text");
    EXPECT_THROW(WindowSet{container}, TypeMismatchException);
}

// In the older layout the canvas lies at the top of the record and carries the items itself.
// Reading takes kObjects out of the canvas and puts both side by side into a container; kOptions
// stays with the canvas.
TEST_F(WindowSetTest, TheOlderLayoutMovesIntoTheContainer)
{
    auto items = NewCollection();
    items->Add(pair("kName", "a"));
    auto canvas = NewDictionary();
    canvas->SetValue("kOptions", pair("kIconSize", 64));
    canvas->SetValue("kObjects", items);
    auto d = NewDictionary();
    d->SetValue("kObjectCanvas", canvas);

    WindowSet ws(d);
    auto container = ws.ObjectsContainerDictionary;
    ASSERT_TRUE(container);
    // The references are compared: the very collection is handed over, not a copy of it.
    EXPECT_EQ(container->Value("kObjects").As<Collection>(), items);
    auto movedCanvas = container->Value("kObjectCanvas").As<Dictionary>();
    ASSERT_TRUE(movedCanvas);
    EXPECT_FALSE(movedCanvas->HasKey("kObjects"));
    EXPECT_EQ(movedCanvas->Value("kOptions").As<Dictionary>()->Value("kIconSize").Int32Value(), 64);

    // Written back, the record has the present layout only.
    auto stored = ws.toDictionary();
    EXPECT_FALSE(stored->HasKey("kObjectCanvas"));
    EXPECT_EQ(stored->Value("kObjectsContainer").As<Dictionary>(), container);
}

// When the record already has a container, that object is kept along with its items, as this older
// canvas brings none. The container's canvas is replaced as a whole and not merged, so "old" is
// gone.
TEST_F(WindowSetTest, AnOlderCanvasBesideAContainerReplacesOnlyItsCanvas)
{
    auto ownItems = NewCollection();
    auto container = NewDictionary();
    container->SetValue("kObjects", ownItems);
    container->SetValue("kObjectCanvas", pair("old", true));
    auto d = NewDictionary();
    d->SetValue("kObjectCanvas", pair("kOptions", 1));
    d->SetValue("kObjectsContainer", container);

    WindowSet ws(d);
    EXPECT_EQ(ws.ObjectsContainerDictionary, container);
    EXPECT_EQ(container->Value("kObjects").As<Collection>(), ownItems);
    auto canvas = container->Value("kObjectCanvas").As<Dictionary>();
    EXPECT_FALSE(canvas->HasKey("old"));
    EXPECT_EQ(canvas->Value("kOptions").Int32Value(), 1);
}

TEST_F(WindowSetTest, ANewRecordsStoredForm)
{
    auto stored = WindowSet(nullptr).toDictionary();
    ASSERT_EQ(stored->Count(), 6);
    EXPECT_EQ(stored->Value("kPosition").As<Dictionary>()->Value("kLeft").Int32Value(), 0);
    EXPECT_EQ(stored->Value("kPosition").As<Dictionary>()->Value("kTop").Int32Value(), 0);
    EXPECT_EQ(stored->Value("kDimension").As<Dictionary>()->Value("kWidth").Int32Value(), 500);
    EXPECT_EQ(stored->Value("kDimension").As<Dictionary>()->Value("kHeight").Int32Value(), 500);
    EXPECT_EQ(stored->Value("kHowManyObjects").Int32Value(), 0);
    EXPECT_EQ(stored->Value("kPassword"), Variant(QString()));
    EXPECT_EQ(stored->Value("kShowInfo"), Variant(false));
    // A null record leaves the container null, whereas an empty dictionary gives an empty
    // container, as the first test shows.
    EXPECT_TRUE(stored->Value("kObjectsContainer").IsNull());
    // The order of the entries is part of the stored form.
    EXPECT_EQ(stored->Key(0).StringValue(), QStringLiteral("kPosition"));
}

TEST_F(WindowSetTest, RestoresEveryFieldDirectlyAndThroughTheDataFileText)
{
    WindowSet ws;
    ws.Password = "unused";
    ws.Left = -40;
    ws.Top = 25;
    ws.Width = 812;
    ws.Height = 613;
    ws.ShowInfo = true;
    ws.HowManyObjects = 9;
    ws.ObjectsContainerDictionary = pair("kView", 1);

    auto stored = ws.toDictionary();
    // Each call builds a new position dictionary, so changing one stored form leaves the next one
    // alone. The container, by contrast, is passed on by reference, as the check on `direct`
    // shows.
    EXPECT_NE(stored->Value("kPosition").As<Dictionary>(), ws.toDictionary()->Value("kPosition").As<Dictionary>());
    WindowSet direct(stored);
    EXPECT_EQ(direct.ObjectsContainerDictionary, ws.ObjectsContainerDictionary);

    auto top = NewDictionary();
    top->SetValue("kWindowSet", stored);
    // The second way back goes through the XML text and its parser. Its container is a new object,
    // so below only its contents can be compared.
    Dictionary read;
    ASSERT_TRUE(XMLDictionary::LoadXML(read, XmlDocument(XMLDictionary::ExportXML(top, false)->ToUtf8())));
    WindowSet throughText(read.Value("kWindowSet").As<Dictionary>());

    for (const WindowSet *back : {&direct, &throughText}) {
        EXPECT_EQ(back->Password, QStringLiteral("unused"));
        EXPECT_EQ(back->Left, -40);
        EXPECT_EQ(back->Top, 25);
        EXPECT_EQ(back->Width, 812);
        EXPECT_EQ(back->Height, 613);
        EXPECT_TRUE(back->ShowInfo);
        EXPECT_EQ(back->HowManyObjects, 9);
        EXPECT_EQ(back->ObjectsContainerDictionary->Value("kView").Int32Value(), 1);
    }
}

// The error number decides: 1 is swallowed, 0 is raised again as a StoredRecordError that is not
// fatal, and -1 as a fatal one that keeps its message and number.
TEST_F(WindowSetTest, HandleErrorLeavesTheFatalOnesToTheApplication)
{
    WindowSet ws;
    EXPECT_NO_THROW(ws.HandleError(RuntimeException("ignored", 1)));

    try {
        ws.HandleError(NilObjectException("unexpected", 0));
        // Reached only if nothing was thrown; the failure is recorded and the test goes on to the
        // next number.
        ADD_FAILURE() << "number 0 was not raised";
    } catch (const StoredRecordError &e) {
        EXPECT_FALSE(e.Fatal());
        EXPECT_EQ(e.AlertText,
                  QStringLiteral("This action couldn't be completed because a \"NilObjectException\" error occurred."));
    }

    try {
        ws.HandleError(RuntimeException("fatal", -1));
        ADD_FAILURE() << "number -1 was not raised";
    } catch (const StoredRecordError &e) {
        EXPECT_TRUE(e.Fatal());
        EXPECT_EQ(e.Message, QStringLiteral("fatal"));
        EXPECT_EQ(e.ErrorNumber, -1);
    }
    // The record shows nothing itself.
    EXPECT_TRUE(messages.isEmpty());
}

// No screen holds a place or a size beyond the X protocol's 16 bits: such a
// value of a damaged or hand-written file is dropped with a console line, and
// the rest of the frame is kept.
TEST_F(WindowSetTest, APlaceOrSizeBeyondAnyScreenIsDroppedWithAConsoleLine)
{
    struct Case {
        const char *what;
        int left, top, width, height;
        int expLeft, expTop, expWidth, expHeight;
        const char *line;   // nullptr: none
    };
    // Positions may run from -32768 to 32767 and sizes from 0 to 32767, both ends included. Each
    // failing case has one bad value, which falls back to 0 for an edge or 500 for a size while
    // its three neighbours stay as stored.
    const Case cases[] = {
        {"the bounds themselves", -32768, 32767, 32767, 0, -32768, 32767, 32767, 0, nullptr},
        {"a width near the int limit", 10, 20, INT_MAX, 400, 10, 20, 500, 400,
         "Shadebox: the stored width of the main window is dropped: 2147483647 pixels is beyond any screen (0 to "
         "32767)"},
        {"a height at the int limit's other end", 10, 20, 600, INT_MIN, 10, 20, 600, 500,
         "Shadebox: the stored height of the main window is dropped: -2147483648 pixels is beyond any screen (0 to "
         "32767)"},
        {"a size just past the bound", 10, 20, 600, 32768, 10, 20, 600, 500,
         "Shadebox: the stored height of the main window is dropped: 32768 pixels is beyond any screen (0 to 32767)"},
        {"a negative width", 10, 20, -1, 400, 10, 20, 500, 400,
         "Shadebox: the stored width of the main window is dropped: -1 pixels is beyond any screen (0 to 32767)"},
        {"a left edge at the int limit", INT_MAX, 20, 600, 400, 0, 20, 600, 400,
         "Shadebox: the stored left edge of the main window is dropped: 2147483647 pixels is beyond any screen "
         "(-32768 to 32767)"},
        {"a top edge just past the bound", 10, -32769, 600, 400, 10, 0, 600, 400,
         "Shadebox: the stored top edge of the main window is dropped: -32769 pixels is beyond any screen (-32768 to "
         "32767)"},
    };
    for (const Case &c : cases) {
        auto d = NewDictionary();
        d->SetValue("kPosition", pair("kLeft", c.left, "kTop", c.top));
        d->SetValue("kDimension", pair("kWidth", c.width, "kHeight", c.height));
        // The capture must exist before the record is read, since the line is written during
        // construction. A new one for each case keeps the lines apart.
        ConsoleCapture console;
        const WindowSet ws(d);
        EXPECT_EQ(ws.Left, c.expLeft) << c.what;
        EXPECT_EQ(ws.Top, c.expTop) << c.what;
        EXPECT_EQ(ws.Width, c.expWidth) << c.what;
        EXPECT_EQ(ws.Height, c.expHeight) << c.what;
        // The whole list is compared, so a second line or an unexpected one fails as well.
        EXPECT_EQ(console.Lines, c.line ? QStringList{QString::fromUtf8(c.line)} : QStringList()) << c.what;
        EXPECT_TRUE(messages.isEmpty()) << c.what;
    }
}
