/*
 * Runs the item chooser against scripted answers and checks what reaches the main window. SetUp
 * installs a responder that records the options, start location and refusals of each dialog and
 * then returns mAnswer. Choose shows a chooser, drops its own reference and waits for
 * ChooserCleared to rise above zero, so a test that calls it again sets that count back to 0
 * first. Two tests put in a responder of their own to question the rows directly.
 */
#include "folders/FolderTestSupport.h"

#include "windows/main/ChooseFolderItems.h"
#include "folders/FoldersManagement.h"
#include "windows/main/myNavigation.h"
#include "platform/ui/NavigationDialog.h"

#include "support/CaughtFailures.h"

#include <optional>

// The user's answers come from a responder in place of the sheet.
class ChooseItems : public FolderFixture {
protected:
    void SetUp() override
    {
        FolderFixture::SetUp();
        NavigationDialog::SetResponderForTesting([this](NavigationDialog &dialog) {
            mShown.push_back(dialog.Options);
            mStart = dialog.StartLocation;
            // With no item set, both flags become false here rather than keeping the answer of an
            // earlier sheet.
            mRefusedListed = mListedItem && dialog.Refuses(*mListedItem, NavigationDialog::kBrowserList);
            mRefusedFavourite = mListedItem && dialog.Refuses(*mListedItem, NavigationDialog::kFavorites);
            return mAnswer;
        });
    }
    void TearDown() override
    {
        // The responder is set on the class, not on one dialog, and captures this or a test's
        // locals by reference, so it has to be gone before the fixture is.
        NavigationDialog::SetResponderForTesting({});
        FolderFixture::TearDown();
    }

    // Shows a chooser that nothing else holds, as the main window's would be
    // once it has let go, and waits until the main window has heard back.
    std::weak_ptr<ChooseFolderItems> Choose(const std::function<void(ChooseFolderItems &)> &setUp = {})
    {
        auto chooser = std::make_shared<ChooseFolderItems>();
        chooser->Parent = &mWindow;
        if (setUp)
            setUp(*chooser);
        chooser->Show();
        // Taken before the last local reference goes, so that the caller can tell whether anything
        // still holds the chooser.
        std::weak_ptr<ChooseFolderItems> weak = chooser;
        chooser.reset();
        // Any count above zero ends the wait, so one left over from an earlier call would end it
        // at once.
        EXPECT_TRUE(WaitFor([this] { return mWindow.ChooserCleared > 0; }));
        return weak;
    }

    // nullopt stands for a cancel; an empty vector is an answer that holds no items.
    std::optional<std::vector<FolderItemRef>> mAnswer;
    std::vector<NavigationDialogOptions> mShown;
    FolderItemRef mStart;
    FolderItemRef mListedItem;
    bool mRefusedListed = false;
    bool mRefusedFavourite = false;
};

TEST_F(ChooseItems, TheChosenFilesAndFoldersReachTheMainWindowInTheirOrder)
{
    // A file stands between two folders and the names are out of alphabetical order, so sorting or
    // grouping by kind would fail the comparison by index.
    const std::vector<FolderItemRef> chosen = {MakeFolder(QStringLiteral("B folder")),
                                               MakeFile(QStringLiteral("a.txt")), MakeFolder(QStringLiteral("C"))};
    mAnswer = chosen;
    const auto chooser = Choose();
    ASSERT_EQ(mWindow.Added.size(), 1u);
    ASSERT_EQ(mWindow.Added[0].size(), 3u);
    for (std::size_t i = 0; i < chosen.size(); ++i)
        EXPECT_EQ(mWindow.Added[0][i]->NativePath(), chosen[i]->NativePath());
    EXPECT_EQ(mWindow.AddedAt, std::make_pair(-1, -1));
    EXPECT_EQ(mWindow.ChooserCleared, 1);
    EXPECT_TRUE(chooser.expired()) << "the chooser and its dialog are let go once done";
}

TEST_F(ChooseItems, CancellingAddsNothingAndAcceptsDropsAgain)
{
    mAnswer = std::nullopt;
    Choose();
    // A cancel still reports to the main window once, with an empty list, rather than staying
    // silent.
    ASSERT_EQ(mWindow.Added.size(), 1u);
    EXPECT_TRUE(mWindow.Added[0].empty());
    EXPECT_EQ(mWindow.ChooserCleared, 1);
}

TEST_F(ChooseItems, TheSheetIsSetUpFromTheChooser)
{
    mAnswer = std::vector<FolderItemRef>{};
    FolderItemRef start = MakeFolder(QStringLiteral("Start"));
    Choose([&](ChooseFolderItems &c) {
        c.DontResolveAlias = true;
        c.AllowHiddenItems = true;
        c.Title = QStringLiteral("Select items");
        c.Message = QStringLiteral("Select the items to hide");
        c.StartLocation = start;
    });
    ASSERT_EQ(mShown.size(), 1u);
    const NavigationDialogOptions &o = mShown[0];
    // Multiple is left at its default here and still gives kAllowMultipleItems; with it set to
    // false and nothing else changed, the second sheet has flags of 0.
    EXPECT_EQ(o.Flags,
              NavigationDialogOptions::kAllowMultipleItems | NavigationDialogOptions::kDontResolveAliases
                  | NavigationDialogOptions::kAllowInvisibleItems);
    EXPECT_EQ(o.WindowTitle, QStringLiteral("Select items"));
    EXPECT_EQ(o.Message, QStringLiteral("Select the items to hide"));
    EXPECT_TRUE(o.ActionButtonLabel.isEmpty());
    EXPECT_EQ(o.Modality, NavigationDialogOptions::kWindowModal);
    EXPECT_EQ(mStart, start);

    mWindow.ChooserCleared = 0;
    Choose([](ChooseFolderItems &c) { c.Multiple = false; });
    ASSERT_EQ(mShown.size(), 2u);
    EXPECT_EQ(mShown[1].Flags, 0);
    // The responder overwrites mStart for each sheet, so this null comes from the second chooser,
    // which was given no start location.
    EXPECT_EQ(mStart, nullptr);
}

TEST_F(ChooseItems, AnItemAlreadyListedCannotBeChosenInTheList)
{
    mListedItem = MakeFile(QStringLiteral("listed.txt"));
    // The leading null checks that the search for listed items gets past an empty entry to the one
    // behind it.
    mWindow.Listed = {nullptr, mListedItem};
    mAnswer = std::vector<FolderItemRef>{mListedItem};
    Choose();
    EXPECT_TRUE(mRefusedListed);
    EXPECT_FALSE(mRefusedFavourite) << "only the list is filtered";
    // Chosen another way, it reaches the main window, which refuses it there.
    ASSERT_EQ(mWindow.Added.size(), 1u);
    EXPECT_EQ(mWindow.Added[0].size(), 1u);

    mWindow.ChooserCleared = 0;
    // Listed still holds the first file, so the same question about this one gets no refusal.
    // mAnswer is left as it was, since only the refusal is checked here.
    mListedItem = MakeFile(QStringLiteral("new.txt"));
    Choose();
    EXPECT_FALSE(mRefusedListed);
}

TEST_F(ChooseItems, AChooserLetGoBeforeTheSheetEndsClosesIt)
{
    auto chooser = std::make_shared<ChooseFolderItems>();
    chooser->Parent = &mWindow;
    chooser->Show();
    // Held weakly, so that the test does not itself keep the dialog alive and expired() can tell
    // that it went with the chooser.
    std::weak_ptr<myNavigation> dialog = chooser->n;
    ASSERT_TRUE(dialog.lock()->IsOpen());
    dialog.lock()->cf.reset();   // as if the dialog had already handed it back
    chooser.reset();
    EXPECT_TRUE(dialog.expired());
    // The condition is never true, so the wait runs to its limit and gives a late report the
    // chance to arrive before Added is checked.
    WaitFor([] { return false; }, 50);
    EXPECT_TRUE(mWindow.Added.empty()) << "a closed dialog reports nothing";
}

TEST_F(ChooseItems, TheRowsOfOneSheetShareTheTablesOfReservedFolders)
{
    std::vector<FolderItemRef> rows;
    for (const char *name : {"a.txt", "b.txt", "Folder", "c.txt"})
        rows.push_back(QByteArray(name).endsWith(".txt") ? MakeFile(QString::fromLatin1(name))
                                                         : MakeFolder(QString::fromLatin1(name)));
    int refused = 0;
    NavigationDialog::SetResponderForTesting([&](NavigationDialog &dialog) {
        // Two passes over four rows ask eight times, yet the count of tables built may rise by
        // only one.
        for (int pass = 0; pass < 2; ++pass)
            for (const FolderItemRef &row : rows)
                refused += dialog.Refuses(*row, NavigationDialog::kBrowserList);
        return std::optional<std::vector<FolderItemRef>>();
    });
    const int before = FoldersManagement::Eligibility::TablesBuilt();
    Choose();
    EXPECT_EQ(FoldersManagement::Eligibility::TablesBuilt(), before + 1);
    EXPECT_EQ(refused, 0);
    mWindow.ChooserCleared = 0;
    Choose();
    // The second sheet builds its own tables, taking the count from before + 1 to before + 2: they
    // are shared within a sheet but not carried over to the next.
    EXPECT_EQ(FoldersManagement::Eligibility::TablesBuilt(), before + 2);
}

TEST_F(ChooseItems, AFailureOfTheRowTestIsShownOnceAndDoesNotEndTheProgram)
{
    const FolderItemRef row = MakeFile(QStringLiteral("a.txt"));
    // Starts as true, so that the test also fails if the responder never runs.
    bool refused = true;
    NavigationDialog::SetResponderForTesting([&](NavigationDialog &dialog) {
        MainWindowServices::SetCurrent(nullptr);   // the test cannot be made
        // The second question is asked only when the first returned false, so a passing run has
        // met the failure twice, while a single dialog is allowed below.
        refused = dialog.Refuses(*row, NavigationDialog::kBrowserList)
            || dialog.Refuses(*row, NavigationDialog::kBrowserList);
        MainWindowServices::SetCurrent(&mWindow);
        return std::optional<std::vector<FolderItemRef>>();
    });
    CaughtFailures failures;
    Choose();
    WaitFor([this] { return !mDialogs.empty(); });
    // Waits on after the first dialog, so that a second one would show up in the count.
    WaitFor([] { return false; }, 20);
    EXPECT_FALSE(refused);
    EXPECT_TRUE(failures.types.isEmpty());
    ASSERT_EQ(mDialogs.size(), 1u);
    EXPECT_TRUE(mDialogs[0].Message.contains(QLatin1String("NilObjectException"))) << qPrintable(mDialogs[0].Message);
}
