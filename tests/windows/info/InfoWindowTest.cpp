/*
 * Drives the information window through its selection and reads back what it shows: title, status
 * line, icon, list entries, note, frame and spoken text. Tests build real folders and files, wrap
 * them in records, put the records in the view and then call UpdateInfo, since changing the
 * selection alone does not refresh the window. Records filled in beforehand appear at once, while
 * fresh ones start a computation that must be waited for before the entries are read. Alt is
 * simulated, and the key timer's action is called directly instead of waiting for its period.
 */
#include "windows/info/InfoFixture.h"

#include "platform/graphics/Graphics.h"
#include "platform/graphics/RGBSurface.h"
#include "platform/threads/Timer.h"
#include "views/container/CanvasScrollBar.h"
#include "support/AccessibleTree.h"

#include <QApplication>

using namespace InfoWindowTexts;

namespace {
using InfoWindowTest = InfoFixture;

// A folder whose information was worked out before.
ManagedFolderRef Cached(ManagedFolderRef record)
{
    // Every value here is recognisably made up, so a test that finds it in the list knows the
    // window used the record and did not read the disk. The short and long counts differ on
    // purpose: 1 against 2 folders and 4 against 5 files tell which pair is on show.
    record->FolderPath = QStringLiteral("/the/place");
    record->CreationDate = QStringLiteral("born");
    record->ModificationDate = QStringLiteral("changed");
    record->FoldersText = QStringLiteral("1 (+ 0 nested folders)");
    record->FoldersLongText = QStringLiteral("2 (+ 1 nested folders)");
    record->FilesText = QStringLiteral("4 (+ 0 in nested folders)");
    record->FilesLongText = QStringLiteral("5 (+ 3 in nested folders)");
    // 2048 bytes is exactly 2 × 1024, so the size entry reads "2 KB" with no rounding involved.
    record->FolderSize = 2048;
    // Marks the record as worked out. Without it, selecting the record would start a computation,
    // and the texts above would not be what the tests read.
    record->SetInfoProcessed(true);
    return record;
}
}

TEST_F(InfoWindowTest, OpensEmptyAtItsDesignedSizeWithItsListAndNotesReady)
{
    EXPECT_EQ(win->Title(), QStringLiteral("Info"));
    EXPECT_EQ(win->WindowKind(), Window::Kind::Floating);
    EXPECT_TRUE(win->Visible());
    EXPECT_EQ(win->Width(), 267) << "no frame remembered yet";
    EXPECT_EQ(win->Height(), 300);
    EXPECT_EQ(win->FolderTitle->Text(), kNoSelection());
    EXPECT_EQ(win->FolderStatus->Text(), QString());
    EXPECT_FALSE(win->FolderIcon);
    EXPECT_EQ(win->FolderInfo->scHeight, 0);
    // The timer has its period from the start but stays off while no single folder is shown, as
    // there are no counts for Alt to switch.
    EXPECT_EQ(win->KeyTimer->GetMode(), Timer::ModeOff);
    EXPECT_EQ(win->KeyTimer->Period(), 500);
    EXPECT_FALSE(win->CalcText->Visible());
    EXPECT_EQ(win->CalcText->Text(), QStringLiteral("Invisible items and files included."));
    EXPECT_FALSE(win->CalcWheel->Visible());
    EXPECT_TRUE(win->FolderInfo->HideScrollBars);
    EXPECT_EQ(win->FolderInfo->vScrollBar.lock(), win->ScrollBar1);
    EXPECT_FALSE(win->ScrollBar1->Visible()) << "nothing to scroll";
    EXPECT_EQ(win->FolderInfo->Width(), 257) << "the list takes the bar's place";
    EXPECT_TRUE(win->Processing);
}

TEST_F(InfoWindowTest, SeveralItemsAreCountedAsHiddenAndNoticedMissing)
{
    MakeFolder(QStringLiteral("shown"));
    MakeFolder(QStringLiteral("also shown"));
    MakeFolder(QStringLiteral(".hidden"));
    MakeFolder(QStringLiteral("lost"));
    MakeFolder(QStringLiteral("lost unnoticed"));
    // The records are made while all five folders exist, so each one resolves first; two of the
    // folders are deleted afterwards to give records whose folder has gone.
    auto shown = Record(QStringLiteral("shown"));
    auto alsoShown = Record(QStringLiteral("also shown"));
    auto hidden = Record(QStringLiteral(".hidden"));
    auto lost = Record(QStringLiteral("lost"));
    auto unnoticed = Record(QStringLiteral("lost unnoticed"));
    ASSERT_TRUE(unnoticed->Visible()) << "as the record last saw it";
    QDir(Path(QStringLiteral("lost"))).removeRecursively();
    QDir(Path(QStringLiteral("lost unnoticed"))).removeRecursively();
    // Asking for the folder makes the record look again, and FolderMissing is checked after that
    // call. Both deleted folders fail here, so the two records differ only in the notice flag set
    // below.
    ASSERT_FALSE(lost->Folder());
    ASSERT_FALSE(unnoticed->Folder());
    ASSERT_TRUE(lost->FolderMissing);
    // A missing folder is counted only when its record carries this flag. The other deleted folder
    // goes without it, so the third case reads "Hidden: 0" with no missing part, although one of
    // its three folders is gone.
    lost->SetNoticeMissingFolder(true);

    struct Case {
        std::vector<ManagedFolderRef> items;
        QString title, status;
    } cases[] = {
        {{shown, alsoShown}, QStringLiteral("2 items selected"), QStringLiteral("Hidden: 0")},
        {{shown, hidden, lost}, QStringLiteral("3 items selected"), QStringLiteral("Hidden: 1, Missing: 1")},
        {{shown, unnoticed, alsoShown}, QStringLiteral("3 items selected"), QStringLiteral("Hidden: 0")},
    };
    // The same window goes through the cases in turn, so each update must also replace the title
    // and status left by the one before. The second case counts the dot folder as hidden and the
    // flagged one as missing, and the item shown adds to neither.
    for (const Case &c : cases) {
        SetSelection(c.items);
        win->UpdateInfo();
        EXPECT_EQ(win->FolderTitle->Text(), c.title);
        EXPECT_EQ(win->FolderStatus->Text(), c.status);
        EXPECT_FALSE(win->FolderIcon);
        EXPECT_EQ(win->FolderInfo->Data->Count(), 0);
        EXPECT_EQ(win->KeyTimer->GetMode(), Timer::ModeOff);
        EXPECT_FALSE(Computing());
    }
    // An empty selection must clear the status too, or the last case's "Hidden: 0" would stay
    // under the new title.
    Select({});
    EXPECT_EQ(win->FolderTitle->Text(), QStringLiteral("No selection"));
    EXPECT_EQ(win->FolderStatus->Text(), QString());
}

TEST_F(InfoWindowTest, CountingSeveralItemsTakesNoTurnAndTheNextUpdateShowsTheNewerOne)
{
    MakeFolder(QStringLiteral("a"));
    MakeFolder(QStringLiteral(".b"));
    MakeFolder(QStringLiteral("kept"));
    auto kept = Cached(Record(QStringLiteral("kept")));
    SetSelection({Record(QStringLiteral("a")), Record(QStringLiteral(".b"))});
    // The selection is read and counted in one go: a click comes before the
    // update or after it, never inside it.
    int turns = 0;
    // Counts how often the update gives way to other work; a single turn would let a click change
    // the selection halfway through the count.
    SetYieldHandler([&] { ++turns; });
    win->UpdateInfo();
    // Removed before the next update and before the test ends, because the handler holds a
    // reference to the local counter.
    SetYieldHandler({});
    EXPECT_EQ(turns, 0);
    EXPECT_EQ(win->FolderStatus->Text(), QStringLiteral("Hidden: 1"));
    Select({kept});
    EXPECT_EQ(win->FolderTitle->Text(), QStringLiteral("kept"));
    EXPECT_EQ(win->FolderStatus->Text(), kept->Status());
    // The window must hold the very record that was selected, not an equal one: these are shared
    // pointers, so the comparison is by identity.
    EXPECT_EQ(win->mManagedFolder, kept);
    EXPECT_TRUE(win->FolderIcon);
    EXPECT_EQ(Entry(kEnclosedFiles()), kept->FilesText);
}

TEST_F(InfoWindowTest, ACachedFolderShowsItsSevenEntriesAtOnceWithoutComputing)
{
    MakeFolder(QStringLiteral("kept"));
    auto kept = Cached(Record(QStringLiteral("kept")));
    Select({kept});
    EXPECT_FALSE(Computing());
    EXPECT_EQ(win->FolderTitle->Text(), QStringLiteral("kept"));
    EXPECT_EQ(win->FolderStatus->Text(), QStringLiteral("Visible"));
    EXPECT_TRUE(win->FolderIcon);
    EXPECT_EQ(Keys(), AllLabels());
    EXPECT_EQ(Entry(kKind()), kept->FolderKind);
    EXPECT_EQ(Entry(kCreated()), QStringLiteral("born"));
    EXPECT_EQ(Entry(kModified()), QStringLiteral("changed"));
    EXPECT_EQ(Entry(kEnclosedFolders()), QStringLiteral("1 (+ 0 nested folders)"));
    EXPECT_EQ(Entry(kEnclosedFiles()), QStringLiteral("4 (+ 0 in nested folders)"));
    EXPECT_EQ(Entry(kSize()), QStringLiteral("2 KB"));
    EXPECT_EQ(Entry(kWhere()), QStringLiteral("/the/place"));
    EXPECT_GT(win->FolderInfo->scHeight, 0);
    // The timer runs once a folder is shown, so that pressing or releasing Alt can be noticed
    // without a key event reaching this window.
    EXPECT_EQ(win->KeyTimer->GetMode(), Timer::ModeMultiple);
}

// At its first size the window shows a folder's every entry, "Where:" with a
// path of a usual length among them, without a scroll bar.
TEST_F(InfoWindowTest, TheFirstSizeShowsEveryEntryOfAFolder)
{
    MakeFolder(QStringLiteral("Taxes 2023"));
    auto taxes = Cached(Record(QStringLiteral("Taxes 2023")));
    taxes->FolderPath = QStringLiteral("/home/someone/Documents/Household/Papers");
    taxes->CreationDate = QStringLiteral("Tuesday, 12 March 2024 10:15");
    taxes->ModificationDate = QStringLiteral("Wednesday, 13 March 2024 18:40");
    Select({taxes});
    ASSERT_EQ(Keys(), AllLabels());
    // The content height is at most the height of the list, which is the condition for leaving the
    // scroll bar hidden.
    EXPECT_LE(win->FolderInfo->scHeight, win->FolderInfo->Height());
    EXPECT_FALSE(win->ScrollBar1->Visible());
}

TEST_F(InfoWindowTest, AViewThatCountsOneItemButGivesNoneShowsNoSelection)
{
    MakeFolder(QStringLiteral("kept"));
    // A real folder is shown first, so that entries left behind by it would be caught when the
    // view then hands over nothing.
    Select({Cached(Record(QStringLiteral("kept")))});
    SetSelection({});
    // The view now claims one item while its list is empty. The window has to go by the item it
    // actually gets, as trusting the count would leave it without a record to describe.
    selection->Count = 1;
    win->UpdateInfo();
    EXPECT_EQ(win->FolderTitle->Text(), kNoSelection());
    EXPECT_EQ(win->FolderInfo->Data->Count(), 0);
    EXPECT_FALSE(Computing());
}

TEST_F(InfoWindowTest, HoldingAltShowsTheCountsWithHiddenItemsAndTheNote)
{
    MakeFolder(QStringLiteral("kept"));
    Select({Cached(Record(QStringLiteral("kept")))});
    {
        // Alt counts as held until the end of this block, so the timer action after the closing
        // brace sees it released.
        HeldModifiers alt(Qt::AltModifier);
        win->KeyTimer_Action();
        EXPECT_TRUE(win->OptionPressed);
        EXPECT_TRUE(win->CalcText->Visible());
        EXPECT_EQ(win->CalcText->Text(), kInvisibleIncluded());
        EXPECT_EQ(Entry(kEnclosedFolders()), QStringLiteral("2 (+ 1 nested folders)"));
        EXPECT_EQ(Entry(kEnclosedFiles()), QStringLiteral("5 (+ 3 in nested folders)"));
        EXPECT_EQ(Keys(), AllLabels()) << "the entries keep their places";

        // Shown again while the key is still held: the long texts at once.
        Select({Cached(Record(QStringLiteral("kept")))});
        EXPECT_EQ(Entry(kEnclosedFolders()), QStringLiteral("2 (+ 1 nested folders)"));
    }
    // This tick finds the key up and must put back both the short texts and the hidden note.
    win->KeyTimer_Action();
    EXPECT_FALSE(win->OptionPressed);
    EXPECT_FALSE(win->CalcText->Visible());
    EXPECT_EQ(Entry(kEnclosedFolders()), QStringLiteral("1 (+ 0 nested folders)"));
    EXPECT_EQ(Entry(kEnclosedFiles()), QStringLiteral("4 (+ 0 in nested folders)"));
}

TEST_F(InfoWindowTest, TheKeyTimerHidesTheNoteForAFile)
{
    MakeFolder(QStringLiteral("kept"));
    MakeFile(QStringLiteral("file"));
    Select({Cached(Record(QStringLiteral("kept")))});
    HeldModifiers alt(Qt::AltModifier);
    win->KeyTimer_Action();
    ASSERT_TRUE(win->CalcText->Visible());
    Select({Record(QStringLiteral("file"))});
    // Alt is still held here, so the note goes because a file is selected, not because the key was
    // released.
    win->KeyTimer_Action();
    EXPECT_FALSE(win->CalcText->Visible());
}

TEST_F(InfoWindowTest, ClosingKeepsTheFrameAndTheNextWindowOpensWithIt)
{
    win->SetBounds(QRect(300, 200, 320, 260));
    // Read back from the window instead of reusing the rectangle given above, so the comparison
    // holds for the frame the window really has.
    const QRect frame(win->Left(), win->Top(), win->Width(), win->Height());
    win->Close();
    EXPECT_FALSE(app.CurrentInfoWindow());
    EXPECT_EQ(QRect(app.InfoWinLeft, app.InfoWinTop, app.InfoWinWidth, app.InfoWinHeight), frame);
    EXPECT_FALSE(app.InfoWinOpen) << "only quitting records whether the window was open";

    // The new window takes the place of the closed one in the fixture, so TearDown closes it as
    // well.
    win = Window::Make<InfoWindow>(app.Links());
    app.InfoWindowOpened(win);
    win->InitWith(selection);
    EXPECT_EQ(app.CurrentInfoWindow(), win);
    EXPECT_EQ(win->Width(), 320);
    EXPECT_EQ(win->Height(), 260);
}

// A name of 216 characters showed the window 1,864 pixels wide, its close
// button off the screen, and the window opened so again with the name still
// selected: the title elides the name, and the window keeps the width it was
// given, as it opens and as it opens again. (A width remembered wider than
// the screen is fitted to it as every window's frame is: WindowPlacement.)
TEST_F(InfoWindowTest, ALongNameIsElidedAndTheWindowKeepsItsWidth)
{
    // 200 letters plus the 12 characters of the ending make 212, long enough to overflow the title
    // yet within the usual limit of 255 bytes for one file name.
    const QString name = QString(200, QLatin1Char('n')) + QStringLiteral(" and its end");
    MakeFolder(name);
    const ManagedFolderRef record = Cached(Record(name));
    Select({record});
    // Text still gives the whole name; eliding affects what is drawn, not what is stored.
    EXPECT_EQ(win->FolderTitle->Text(), name);
    EXPECT_TRUE(win->FolderTitle->Elided());
    EXPECT_EQ(win->Width(), 267);
    EXPECT_LE(win->FolderTitle->Left() + win->FolderTitle->Width(), win->Width());
    win->SetWidth(400);
    win->Close();
    EXPECT_EQ(app.InfoWinWidth, 400);

    win = Window::Make<InfoWindow>(app.Links());
    app.InfoWindowOpened(win);
    win->InitWith(selection);
    // The name is selected again in the reopened window, because it is the arrival of a long title
    // that could push the width beyond the remembered 400.
    Select({record});
    EXPECT_EQ(win->Width(), 400);
    EXPECT_LE(win->FolderTitle->Left() + win->FolderTitle->Width(), win->Width());
}

TEST_F(InfoWindowTest, NarrowingTheWindowWrapsTheValuesAgain)
{
    MakeFolder(QStringLiteral("kept"));
    auto kept = Cached(Record(QStringLiteral("kept")));
    kept->FolderPath =
        QStringLiteral("/a very/long/path/that/takes/more/than/one/line/in/a/narrow/window/of/this/kind");
    Select({kept});
    // Measured at the opening width, where the long path already takes some lines; the narrower
    // window must need more.
    const int wide = win->FolderInfo->scHeight;
    win->SetWidth(267);
    win->SetHeight(200);
    // The minimum is lowered first so that it cannot hold the width above the 140 asked for next.
    win->SetMinWidth(100);
    win->SetWidth(140);
    // Lets pending resize and layout events run before the new content height is read.
    RunEventsFor(50);
    EXPECT_GT(win->FolderInfo->scHeight, wide);
}

TEST_F(InfoWindowTest, TheIconIsDrawnInTheMiddleOfItsSquare)
{
    const PictureRef target = Picture::Create(38, 38);
    win->FolderIcon = Picture::Create(32, 32);
    win->FolderIcon->Graphics().ForeColor = Color::FromRGB(255, 0, 0);
    win->FolderIcon->Graphics().FillRect(0, 0, 32, 32);
    // The paint handler is called directly on a picture. A 32-pixel icon in a 38-pixel square
    // leaves (38 − 32) / 2 = 3 pixels on each side, so red covers 3 to 34 and the pixels at 2 and
    // 35 stay white.
    win->IconCanvas_Paint(target->Graphics());
    EXPECT_EQ(target->RGBSurface().Pixel(3, 3), Color::FromRGB(255, 0, 0));
    EXPECT_EQ(target->RGBSurface().Pixel(34, 34), Color::FromRGB(255, 0, 0));
    EXPECT_EQ(target->RGBSurface().Pixel(2, 2), Color::FromRGB(255, 255, 255));
    EXPECT_EQ(target->RGBSurface().Pixel(35, 35), Color::FromRGB(255, 255, 255));
}

// The counts are grouped as the user's locale groups them, as the main
// window's status line writes its own: the number of items selected and those
// a folder holds.
TEST_F(InfoWindowTest, CountsAreGroupedAsTheUsersLocaleGroupsThem)
{
    MakeFolder(QStringLiteral("one"));
    MakeFolder(QStringLiteral("two"));
    // 1000 is the smallest count that gets a group separator, so fewer files would look alike in
    // both locales.
    MakeFiles(QStringLiteral("many"), QStringLiteral("f"), 1000);
    const struct {
        QLocale locale;
        const char *selected, *files;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "20,000 items selected", "1,000"},
        {QLocale(QLocale::German, QLocale::Germany), "20.000 items selected", "1.000"},
    };
    for (const auto &c : cases) {
        QLocale::setDefault(c.locale);
        SetSelection({Record(QStringLiteral("one")), Record(QStringLiteral("two"))});
        // The view reports 20,000 items while holding two, which tests the title without creating
        // that many files.
        selection->Count = 20000;
        win->UpdateInfo();
        const QString title = win->FolderTitle->Text();
        // Back to the view's own count, so the next selection is taken as the single folder it is.
        selection->Count = -1;
        Select({Record(QStringLiteral("many"))});
        // This record was not filled in beforehand, so its files are counted in the background and
        // the entry is final only when that ends.
        ASSERT_TRUE(RunUntilComputed());
        const QString files = Entry(kEnclosedFiles());
        // The default locale belongs to the whole process, so it is put back before the checks.
        // Both texts were copied under the case's locale and are not affected.
        QLocale::setDefault(QLocale::system());
        EXPECT_EQ(title, QString::fromUtf8(c.selected));
        // The count may stand alone or be followed by more text. Requiring a space after it keeps
        // a longer number that merely begins with the same digits from passing.
        EXPECT_TRUE(files.startsWith(QString::fromUtf8(c.files) + QLatin1Char(' '))
                    || files == QString::fromUtf8(c.files))
            << files.toStdString();
    }
}

// The facts are painted; a screen reader reads them as lines of text, each
// label with its value, and the window's controls all speak.
TEST_F(InfoWindowTest, TheFactsReachAScreenReaderAsText)
{
    using namespace AccessibleTree;
    MakeFolder(QStringLiteral("Taxes 2023"));
    auto taxes = Cached(Record(QStringLiteral("Taxes 2023")));
    Select({taxes});
    ASSERT_EQ(Keys(), AllLabels());

    QAccessibleInterface *facts = Of(win->FolderInfo->Widget());
    ASSERT_TRUE(facts);
    // One accessible child for each entry, in the same order, so that the index used below finds
    // the matching label.
    ASSERT_EQ(facts->childCount(), win->FolderInfo->Data->Count());
    for (int i = 0; i < facts->childCount(); ++i) {
        const QString label = win->FolderInfo->Data->Key(i).StringValue();
        QAccessibleInterface *line = facts->child(i);
        EXPECT_EQ(line->role(), QAccessible::StaticText);
        EXPECT_EQ(line->text(QAccessible::Name), label + QLatin1Char(' ') + Entry(label));
    }
    EXPECT_TRUE(facts->text(QAccessible::Name).contains(kWhere() + QStringLiteral(" /the/place")));
    EXPECT_TRUE(facts->text(QAccessible::Name).contains(kKind()));

    // The predicate picks out childless objects whose class is exactly QWidget; comparing the
    // meta-object leaves subclasses, and so real controls, out of the match.
    const QStringList mute = Mute(win->Widget(), [](QAccessibleInterface *i) {
        return i->object() && i->childCount() == 0 && i->object()->metaObject() == &QWidget::staticMetaObject;
    });
    EXPECT_TRUE(mute.isEmpty()) << mute.join(QLatin1Char('\n')).toStdString();

    // A new selection tells that the lines changed.
    Events events;
    MakeFolder(QStringLiteral("other"));
    Select({Cached(Record(QStringLiteral("other")))});
    EXPECT_FALSE(events.Of(QAccessible::NameChanged, &win->FolderInfo->Widget()).empty());
}

// Nothing in the window takes the focus, so a screen reader would say only
// its title: its facts are announced in one go as it comes forward (after the
// title, which is said first), as its item changes, and, for an item worked
// out on the spot, once the work is done rather than with its "--".
TEST_F(InfoWindowTest, TheFactsAreAnnouncedAsTheWindowComesForwardAndAsItsItemChanges)
{
    using namespace AccessibleTree;
    MakeFolder(QStringLiteral("Taxes 2023"));
    MakeFolder(QStringLiteral("other"));
    MakeFile(QStringLiteral("notes.txt"));
    Events events;
    Select({Cached(Record(QStringLiteral("Taxes 2023")))});
    EXPECT_TRUE(events.Notices().isEmpty()) << "told before the window came forward";

    win->Widget()->activateWindow();
    // Activation is asynchronous, so the notice can be expected only after the application reports
    // this window as active.
    ASSERT_TRUE(RunEventsUntil([this] { return QApplication::activeWindow() == win->Widget(); }));
    ASSERT_EQ(events.Notices().size(), 1);
    QString told = events.Notices().back();
    EXPECT_TRUE(told.startsWith(QStringLiteral("Taxes 2023. "))) << told.toStdString();
    EXPECT_TRUE(told.contains(kWhere() + QStringLiteral(" /the/place"))) << told.toStdString();
    EXPECT_EQ(told, win->Facts());

    struct Case {
        const char *what;
        std::vector<ManagedFolderRef> records;
        QString starts;
    };
    // Neighbouring cases differ, so each one is a change worth announcing. The order matters at
    // the end too: the last case leaves nothing selected, which the checks after the loop rely on.
    const std::vector<Case> cases{
        {"another cached item", {Cached(Record(QStringLiteral("other")))}, QStringLiteral("other. ")},
        {"a file worked out", {Record(QStringLiteral("notes.txt"))}, QStringLiteral("notes.txt. ")},
        {"two items", {Record(QStringLiteral("other")), Record(QStringLiteral("notes.txt"))}, QStringLiteral("2 ")},
        {"nothing", {}, kNoSelection()},
    };
    for (const Case &c : cases) {
        events.Clear();
        SetSelection(c.records);
        win->UpdateInfo();
        // Returns at once when nothing is being computed; for the file it waits until the work is
        // done. Expecting exactly one notice afterwards also rules out an early one with
        // unfinished values.
        ASSERT_TRUE(RunUntilComputed()) << c.what;
        ASSERT_EQ(events.Notices().size(), 1) << c.what << ": " << events.Notices().join(" | ").toStdString();
        told = events.Notices().back();
        EXPECT_TRUE(told.startsWith(c.starts)) << c.what << ": " << told.toStdString();
        EXPECT_FALSE(told.contains(kSize() + QStringLiteral(" --"))) << c.what << ": " << told.toStdString();
        EXPECT_EQ(told, win->Facts()) << c.what;
    }

    // An update that finds the facts as they were is no news; the window
    // coming forward again says them again.
    events.Clear();
    win->UpdateInfo();
    EXPECT_TRUE(events.Notices().isEmpty()) << events.Notices().join(" | ").toStdString();
    // Another window has to become active first, since activating the one already in front would
    // be no change and would announce nothing.
    viewWindow.Show();
    ASSERT_TRUE(RunEventsUntil([this] { return QApplication::activeWindow() == viewWindow.Widget(); }));
    win->Widget()->activateWindow();
    ASSERT_TRUE(RunEventsUntil([this] { return QApplication::activeWindow() == win->Widget(); }));
    EXPECT_EQ(events.Notices(), QStringList{kNoSelection()});
}
