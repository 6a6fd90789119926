/*
 * Checks what a view gets from a record (name, picture, drag data, sort values, status, size text)
 * and what the document does when an entry is opened or is about to be removed. Records stand for
 * real files made in the fixture's folder, so hiding, renaming and deleting are seen on disk, and
 * sizes are compared with those of du. Opened paths are caught by a Finder handler, and reports go
 * through the document's Teller to the fixture's window, where they show up in mDialogs. The
 * counts of redraws and of ItemsChanged signals then show whether an operation refreshed the view.
 */
#include "FolderTestSupport.h"

#include "folders/FolderResult.h"
#include "folders/ItemList.h"
#include "folders/ManagedFolder.h"
#include "platform/threads/CooperativeYield.h"
#include "platform/files/Finder.h"
#include "folders/ViewItem.h"
#include "support/PublishedSettings.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace {
// A view item that counts how often its model asked it to redraw.
class CountingViewItem : public ViewItem {
public:
    void UpdateImage() override { ++Updates; }
    int Updates = 0;
};

// The apparent size of a tree as du counts it.
double duBytes(const QString &path)
{
    // With -s du prints one total for the whole tree, and with -B1 it counts in bytes. It adds up
    // the blocks taken on disk, not the lengths of the files.
    QProcess du;
    du.start(QStringLiteral("du"), {QStringLiteral("-sB1"), path});
    // A du that can't start, takes over 30 seconds or exits with an error gives -1, which no real
    // size can be; the callers skip their test on it.
    if (!du.waitForFinished(30000) || du.exitCode() != 0)
        return -1;
    // du prints the size, a tab and the path, so the part before the first tab is the number:
    // "8192", tab, "/x" gives 8192.
    return QString::fromLocal8Bit(du.readAllStandardOutput()).section(QLatin1Char('\t'), 0, 0).toDouble();
}
}

// A main window with its settings, files that open into a recording desktop.
class ViewOperations : public FolderFixture {
protected:
    void SetUp() override
    {
        FolderFixture::SetUp();
        // Nothing is really opened: the handler answers true to each request and notes the path,
        // except for Activate, which would otherwise add an entry that opened no item.
        Finder::SetHandlerForTesting([this](Finder::Request r, const QString &path) {
            if (r != Finder::Request::Activate)
                mOpened.push_back(path);
            return true;
        });
        // A Teller's return value is the answer to a question, so the window's answer is passed
        // back to the document.
        mDocument.SetTeller([this](const FolderReport &report) { return mWindow.Tell(report); });
        QObject::connect(&mDocument, &ItemList::ItemsChanged, [this] { ++mItemsChanged; });
    }
    void TearDown() override
    {
        // The handler holds a pointer to this fixture, so it must go before the fixture does.
        Finder::SetHandlerForTesting({});
        FolderFixture::TearDown();
    }

    std::shared_ptr<ManagedFolder> Record(const QString &name, bool folder = false)
    {
        return std::make_shared<ManagedFolder>(folder ? MakeFolder(name) : MakeFile(name));
    }
    // A record whose item is gone and which has noticed it or not.
    std::shared_ptr<ManagedFolder> MissingRecord(const QString &name, bool visible, bool noticed)
    {
        // A leading dot makes the item hidden from the start, without a call to Hide.
        auto record = Record(visible ? name : QLatin1Char('.') + name);
        // Visibility is asked while the item still exists. Status goes on giving it after the file
        // is gone, until the loss is noticed.
        record->FolderVisible();
        EXPECT_TRUE(QFile::remove(record->Folder()->NativePath()));
        // Looking for the item sets FolderMissing but does not count as noticing. Only the failed
        // opening below sets NoticeMissingFolder, and the two checks at the end hold these states
        // apart.
        record->GetFolder();
        if (noticed)
            record->OpenInFinder();
        EXPECT_TRUE(record->FolderMissing);
        EXPECT_EQ(record->NoticeMissingFolder(), noticed);
        return record;
    }

    PublishedSettings mSettings;
    std::vector<QString> mOpened;
    // The window's document, telling over the window as the window has it.
    ItemList mDocument;
    int mItemsChanged = 0;
};

TEST_F(ViewOperations, NamePicturesAndDragDataCannotBeChangedByAView)
{
    auto record = Record(QStringLiteral("Letter.txt"));
    EXPECT_EQ(record->Name(), QStringLiteral("Letter.txt"));
    const PictureRef icon = record->Picture(32, 32);
    record->SetName(QStringLiteral("Other"));
    record->SetPicture(Picture::Create(8, 8));
    EXPECT_EQ(record->Name(), QStringLiteral("Letter.txt"));
    // The same picture reference comes back, so the 8 by 8 picture was not taken and the icon was
    // not drawn anew either.
    EXPECT_EQ(record->Picture(32, 32), icon);
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("Letter.txt"))));

    const DictionaryRef drag = record->DragData();
    EXPECT_EQ(drag->Value(QStringLiteral("Text")).StringValue(), QStringLiteral("Letter.txt"));
    EXPECT_EQ(drag->Value(QStringLiteral("FolderItem")).As<FolderItem>()->NativePath(),
              Path(QStringLiteral("Letter.txt")));
    // Unlike the name and the picture, drag data that is set replaces what the record would give,
    // and the very same dictionary is handed back.
    auto replacement = NewDictionary();
    record->SetDragData(replacement);
    EXPECT_EQ(record->DragData(), replacement);

    EXPECT_TRUE(record->Visible());
    ASSERT_EQ(record->Hide(false), FolderResult::Done);
    EXPECT_FALSE(record->Visible());
    // Hiding leaves the name as shown unchanged.
    EXPECT_EQ(record->Name(), QStringLiteral("Letter.txt"));
}

TEST_F(ViewOperations, SortValuesHaveTheirKinds)
{
    auto record = Record(QStringLiteral("data.bin"));
    // The file gets its contents after the record is made. That is early enough, since the size is
    // measured only when key 4 is first asked for.
    MakeFile(QStringLiteral("data.bin"), QByteArray(5000, 'x'));
    // The room the file takes on disk.
    const double room = duBytes(Path(QStringLiteral("data.bin")));
    if (room < 0)
        GTEST_SKIP() << "du is not available";
    // Fixed texts, so that keys 2 and 3 can be told apart and don't depend on the clock.
    record->ModificationDate = QStringLiteral("2 May");
    record->CreationDate = QStringLiteral("1 May");

    const struct {
        int index;
        Variant::Type type;
        Variant value;
    } cases[] = {
        {0, Variant::Type::String, QStringLiteral("data.bin")},
        {1, Variant::Type::Int32, 1},
        {2, Variant::Type::String, QStringLiteral("2 May")},
        {3, Variant::Type::String, QStringLiteral("1 May")},
        {4, Variant::Type::Double, room},
        {5, Variant::Type::String, record->FolderKind},
        {6, Variant::Type::Int32, 0},
        {7, Variant::Type::Nil, Variant()},
        {-1, Variant::Type::Nil, Variant()},
    };
    // Key 1 is 1 for a visible item and 0 for a hidden one. Keys outside 0 to 6, here 7 and -1,
    // give Nil rather than an error.
    for (const auto &c : cases) {
        const Variant v = record->SortData(c.index);
        EXPECT_EQ(v.type(), c.type) << "key " << c.index;
        EXPECT_TRUE(v == c.value) << "key " << c.index;
    }
    ASSERT_EQ(record->Hide(false), FolderResult::Done);
    EXPECT_EQ(record->SortData(1).Int32Value(), 0);
}

TEST_F(ViewOperations, AFileIsMeasuredOnceUntilItIsFoundAnew)
{
    auto record = Record(QStringLiteral("grow.txt"));
    MakeFile(QStringLiteral("grow.txt"), QByteArray(100, 'x'));
    const double small = duBytes(Path(QStringLiteral("grow.txt")));
    if (small < 0)
        GTEST_SKIP() << "du is not available";
    EXPECT_EQ(record->SortData(4).DoubleValue(), small);
    EXPECT_TRUE(record->SizeCalculated);
    MakeFile(QStringLiteral("grow.txt"), QByteArray(100000, 'x'));
    const double grown = duBytes(Path(QStringLiteral("grow.txt")));
    // The growth must show in whole blocks, or the next checks would prove nothing. With blocks of
    // 4096 bytes, 100 bytes take 4096 and 100000 take 102400.
    ASSERT_GT(grown, small);
    // The first measurement is kept although the file has grown since.
    EXPECT_EQ(record->SortData(4).DoubleValue(), small);
    // The rename makes the record find its item under another path, and this drops the kept size;
    // the next request measures again.
    ASSERT_TRUE(QFile::rename(Path(QStringLiteral("grow.txt")), Path(QStringLiteral("grown.txt"))));
    ASSERT_TRUE(record->RefreshFolder());
    EXPECT_EQ(record->SortData(4).DoubleValue(), grown);
}

TEST_F(ViewOperations, AFolderIsMeasuredAsDuCountsIt)
{
    MakeFolder(QStringLiteral("Tree/a/b"));
    MakeFile(QStringLiteral("Tree/one.txt"), QByteArray(1234, 'x'));
    MakeFile(QStringLiteral("Tree/a/two.txt"), QByteArray(99999, 'y'));
    MakeFile(QStringLiteral("Tree/a/b/.hidden"), QByteArray(7, 'z'));
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("Tree/a/two.txt")), Path(QStringLiteral("Tree/link"))));
    // Links must be counted as themselves. Following this one would count the contents of "a"
    // twice.
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("Tree/a")), Path(QStringLiteral("Tree/folder-link"))));
    // A second name for one.txt, whose blocks du counts once, so the record must also recognise a
    // file it has already met.
    ASSERT_EQ(::link(QFile::encodeName(Path(QStringLiteral("Tree/one.txt"))).constData(),
                     QFile::encodeName(Path(QStringLiteral("Tree/a/hard.txt"))).constData()),
              0);
    auto record = Record(QStringLiteral("Tree"), true);
    const double du = duBytes(Path(QStringLiteral("Tree")));
    if (du < 0)
        GTEST_SKIP() << "du is not available";
    EXPECT_EQ(record->SortData(4).DoubleValue(), du);
    EXPECT_TRUE(record->SizeCalculated);
    MakeFile(QStringLiteral("Tree/later.txt"), QByteArray(500, 'w'));
    EXPECT_EQ(record->SortData(4).DoubleValue(), du) << "a measured folder keeps its size";
}

TEST_F(ViewOperations, AMissingItemGivesItsStoredSizeAndNoLabel)
{
    auto record = MissingRecord(QStringLiteral("lost.txt"), true, false);
    // There is nothing left to measure, so the stored number is given as it is and SizeCalculated
    // stays false.
    record->FolderSize = 777;
    EXPECT_EQ(record->SortData(4).DoubleValue(), 777.0);
    EXPECT_FALSE(record->SizeCalculated);
    EXPECT_TRUE(record->SortData(6).IsNull());
    EXPECT_EQ(record->SortData(0).StringValue(), QStringLiteral("lost.txt"));
}

TEST_F(ViewOperations, LabelsAndIndexesFindEachOther)
{
    auto record = Record(QStringLiteral("l.txt"));
    const DictionaryRef labels = record->SortLabels();
    // The second call gives the same dictionary, not a new one.
    EXPECT_EQ(record->SortLabels(), labels);
    ASSERT_EQ(labels->Count(), 6);
    const QStringList expected = {"Name", "Status", "Date Modified", "Date Created", "Size", "Kind"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(labels->Key(i).Int32Value(), i);
        EXPECT_EQ(record->SortLabel(i), expected[i]);
        EXPECT_EQ(record->SortIndex(expected[i]), i);
    }
    // Labels end at 5 although SortData also answers key 6. An index without a label gives an
    // empty string.
    EXPECT_EQ(record->SortLabel(6), QString());
    EXPECT_EQ(record->SortLabel(100), QString());
    EXPECT_EQ(record->SortLabel(-1), QString());
    // An unknown label gives 0, which is also the index of "Name", so such a sort falls back to
    // the name.
    EXPECT_EQ(record->SortIndex(QStringLiteral("Label")), 0);
    EXPECT_EQ(record->SortIndex(QStringLiteral("no such column")), 0);
    EXPECT_EQ(record->SortIndex(QString()), 0);

    // A sort asks every row: the answer comes without a switch point.
    int yields = 0;
    // The old handler is put back before the test ends, because this one refers to a local
    // counter.
    auto old = SetYieldHandler([&] { ++yields; });
    record->SortIndex(QStringLiteral("Kind"));
    SetYieldHandler(old);
    EXPECT_EQ(yields, 0);
}

TEST_F(ViewOperations, TheListRowHasNameAndStatus)
{
    auto record = Record(QStringLiteral("row.txt"));
    const DictionaryRef row = record->ListData();
    ASSERT_EQ(row->Count(), 2);
    EXPECT_EQ(row->Key(0).StringValue(), QStringLiteral("Name"));
    EXPECT_EQ(row->ValueAt(0).StringValue(), QStringLiteral("row.txt"));
    EXPECT_EQ(row->Key(1).StringValue(), QStringLiteral("Status"));
    EXPECT_EQ(row->ValueAt(1).StringValue(), QStringLiteral("Visible"));
}

TEST_F(ViewOperations, TheStatusTellsVisibleHiddenAndNoticedMissing)
{
    auto visible = Record(QStringLiteral("v.txt"));
    EXPECT_EQ(visible->Status(), QStringLiteral("Visible"));
    ASSERT_EQ(visible->Hide(false), FolderResult::Done);
    EXPECT_EQ(visible->Status(), QStringLiteral("Invisible"));

    // A loss not yet noticed leaves the status as it was, visible or hidden; only the failed
    // opening of m3.txt turns it into "Missing".
    EXPECT_EQ(MissingRecord(QStringLiteral("m1.txt"), true, false)->Status(), QStringLiteral("Visible"));
    EXPECT_EQ(MissingRecord(QStringLiteral("m2.txt"), false, false)->Status(), QStringLiteral("Invisible"));
    auto told = MissingRecord(QStringLiteral("m3.txt"), true, false);
    EXPECT_EQ(told->OpenInFinder(), FolderResult::Missing);
    EXPECT_EQ(told->Status(), QStringLiteral("Missing"));
}

TEST_F(ViewOperations, TheSizeTextHasItsUnit)
{
    auto record = Record(QStringLiteral("s.txt"));
    // The steps are of 1024 and a limit belongs to the smaller unit: 1048576 bytes are still "1024
    // KB", one byte more is "1 MB". Two decimals are kept without trailing zeros, so 500 / 1024 =
    // 0.488 gives "0.49 KB" and 4 bytes round to "0 KB". GB is the largest unit, hence "3072 GB".
    const struct {
        double bytes;
        const char *text;
    } cases[] = {
        {0, "0 KB"},
        {4, "0 KB"},
        {500, "0.49 KB"},
        {1536, "1.5 KB"},
        {1048576, "1024 KB"},
        {1048577, "1 MB"},
        {123456789, "117.74 MB"},
        {5368709120.0, "5 GB"},
        {3298534883328.0, "3072 GB"},
    };
    for (const auto &c : cases) {
        record->FolderSize = c.bytes;
        EXPECT_EQ(record->FolderSizeText(), QString::fromLatin1(c.text)) << c.bytes;
    }
}

TEST_F(ViewOperations, OpeningAVisibleItemOnlyOpensIt)
{
    auto record = Record(QStringLiteral("open.txt"));
    CountingViewItem item;
    // The result must be the same for both values of the last argument.
    for (const bool key : {false, true}) {
        mOpened.clear();
        mDocument.OpenEntry(item, record, key);
        ASSERT_EQ(mOpened.size(), 1u);
        EXPECT_EQ(mOpened[0], Path(QStringLiteral("open.txt")));
    }
    EXPECT_EQ(item.Updates, 0);
    EXPECT_EQ(mItemsChanged, 0);
    EXPECT_TRUE(mDialogs.empty());
}

TEST_F(ViewOperations, OpeningAHiddenItemTellsWhyUnlessTheSettingShowsItFirst)
{
    auto record = Record(QStringLiteral("h.txt"));
    ASSERT_EQ(record->Hide(false), FolderResult::Done);
    CountingViewItem item;

    mSettings.ShowOnDoubleClick = false;
    mDocument.OpenEntry(item, record, false);
    EXPECT_TRUE(mOpened.empty());
    ASSERT_EQ(mDialogs.size(), 1u);
    EXPECT_EQ(mDialogs[0].Message, QStringLiteral("You can't open the item \u201Ch.txt\u201D because it is hidden."));
    EXPECT_EQ(mDialogs[0].Explanation, QStringLiteral("You must make this item visible before opening it."));
    // The refusal refreshes the view too: one redraw and one ItemsChanged, as when the item is
    // shown below.
    EXPECT_EQ(item.Updates, 1);
    EXPECT_EQ(mItemsChanged, 1);

    mSettings.ShowOnDoubleClick = true;
    mDocument.OpenEntry(item, record, true);
    // The item is made visible first and opened after that, so the path handed to the Finder is
    // the one without the dot. The dialog count stays at 1, as nothing is refused.
    EXPECT_TRUE(record->FolderVisible());
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("h.txt"))));
    ASSERT_EQ(mOpened.size(), 1u);
    EXPECT_EQ(mOpened[0], Path(QStringLiteral("h.txt")));
    EXPECT_EQ(mDialogs.size(), 1u);
    EXPECT_EQ(item.Updates, 2);
    EXPECT_EQ(mItemsChanged, 2);
}

TEST_F(ViewOperations, OpeningAMissingItemMarksItNoticed)
{
    // Even with this setting on, a hidden item that is gone is reported as missing, not shown or
    // called hidden.
    mSettings.ShowOnDoubleClick = true;
    auto record = MissingRecord(QStringLiteral("away.txt"), false, false);
    CountingViewItem item;
    mDocument.OpenEntry(item, record, false);
    EXPECT_TRUE(record->NoticeMissingFolder());
    ASSERT_EQ(mDialogs.size(), 1u);
    // The file was ".away.txt"; the message gives the name without the dot.
    EXPECT_EQ(mDialogs[0].Message, QStringLiteral("Cannot find the item \u201Caway.txt\u201D."));
    EXPECT_EQ(item.Updates, 1);
    EXPECT_EQ(record->Status(), QStringLiteral("Missing"));
}

// What a view does itself is told through the document's Teller, never to a
// main window found elsewhere; without a Teller nothing is told and a question
// is answered no.
TEST_F(ViewOperations, WhatAViewDoesItselfIsToldThroughTheDocumentsTeller)
{
    auto missing = MissingRecord(QStringLiteral("gone.txt"), true, false);
    auto hiddenMissing = MissingRecord(QStringLiteral("left.txt"), false, false);
    CountingViewItem item;
    std::vector<FolderReport> told;
    // Catches whatever reaches the fixture's window, so that an empty list proves the document did
    // not go round its own Teller.
    mWindow.Told = [&told](const FolderReport &report) {
        told.push_back(report);
        return true;
    };
    ItemList alone;
    alone.OpenEntry(item, missing, false);
    // KeepsEntry returns true when the entry stays. Without a Teller the question counts as
    // answered no, so nothing is removed unasked.
    EXPECT_TRUE(alone.KeepsEntry(item, hiddenMissing));
    EXPECT_TRUE(told.empty()) << "the registered main window heard it";

    std::vector<FolderReport> heard;
    alone.SetTeller([&heard](const FolderReport &report) {
        heard.push_back(report);
        return true;
    });
    alone.OpenEntry(item, missing, false);
    // The Teller's true now means yes to the removal, so the same entry may leave.
    EXPECT_FALSE(alone.KeepsEntry(item, hiddenMissing)) << "the user confirmed the removal";
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].Code(), FolderResult::Missing);
    EXPECT_EQ(heard[0].Context(), FolderContext::Opening);
    EXPECT_EQ(heard[0].Message(), QStringLiteral("Cannot find the item \u201Cgone.txt\u201D."));
    EXPECT_EQ(heard[1].Code(), FolderResult::ConfirmRemoveMissing);
    EXPECT_TRUE(told.empty());
}

TEST_F(ViewOperations, OnlyVisibleItemsAndConfirmedMissingOnesLeaveTheWindow)
{
    CountingViewItem item;
    // A visible item leaves without a question.
    EXPECT_FALSE(mDocument.KeepsEntry(item, Record(QStringLiteral("free.txt"))));
    EXPECT_TRUE(mDialogs.empty());

    auto hidden = Record(QStringLiteral("stay.txt"));
    ASSERT_EQ(hidden->Hide(false), FolderResult::Done);
    EXPECT_TRUE(mDocument.KeepsEntry(item, hidden));
    ASSERT_EQ(mDialogs.size(), 1u);
    EXPECT_EQ(mDialogs[0].Message,
              QStringLiteral("You can't remove the item \u201Cstay.txt\u201D because it is hidden."));
    EXPECT_EQ(item.Updates, 0);

    for (const bool remove : {true, false}) {
        mDialogs.clear();
        auto missing = MissingRecord(remove ? QStringLiteral("a.txt") : QStringLiteral("b.txt"), false, false);
        // In the second round Return gives the answer. It stands for Cancel, so the item stays
        // even though mAnswer is still Action.
        mAnswerWithReturn = !remove;
        mAnswer = MessageDialog::Answer::Action;
        const int updatesBefore = item.Updates;
        EXPECT_EQ(mDocument.KeepsEntry(item, missing), !remove);
        ASSERT_EQ(mDialogs.size(), 1u);
        EXPECT_EQ(mDialogs[0].ActionCaption, QStringLiteral("Remove"));
        EXPECT_TRUE(mDialogs[0].CancelVisible);
        EXPECT_EQ(mDialogs[0].OnReturn, MessageDialog::Answer::Cancel);
        // The missing item is redrawn once whichever answer is given, while the hidden one above
        // was refused without a redraw.
        EXPECT_EQ(item.Updates, updatesBefore + 1);
    }
}
