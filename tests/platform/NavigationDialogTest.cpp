/*
 * Drives the real file chooser through the widgets found inside it: the tree, the action button,
 * the check box, the path field and the list of places. The fixture makes a small temporary folder
 * and a dialog that starts in it. Show must come before Row, Select and ActionButton, because it
 * opens the sheet and fetches the tree and its model. The sheet does not block: a test acts on it,
 * waits until Event_Closed has raised Closings, and then reads the result.
 */
#include "platform/ui/ChooserPlaces.h"
#include "platform/graphics/Screen.h"
#include "platform/core/QuitRequest.h"
#include "platform/ui/NavigationDialog.h"
#include "platform/ui/Window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTest>
#include <QTreeView>
#include "support/EventWaiting.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {
// Gives the wait a limit of five seconds unless the caller names another. The tests wait where the
// file model or the event loop does its work later.
bool waitFor(const std::function<bool()> &condition, int milliseconds = 5000)
{
    return WaitFor(condition, milliseconds);
}

// A dialog that refuses one name in its list and notes its end.
class RecordingDialog : public NavigationDialog {
public:
    QString Refused;
    int Closings = 0;

protected:
    bool Event_FilterItem(const FolderItem &item, int mode) override
    {
        // True refuses the item. It stays in the list, greyed, so b.txt still counts among the
        // rows a test expects.
        return mode == kBrowserList && item.Name() == Refused;
    }
    void Event_Closed() override { ++Closings; }
};
}

// The real sheet, driven through its widgets.
class NavigationSheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mDir.isValid());
        // With the folder and the link made below, the test folder holds five entries: a.txt,
        // b.txt, link and sub, which are listed by default, and .hidden, which is not. This is
        // where the 4 and 5 passed to Show come from; a new entry here changes them all.
        for (const char *file : {"a.txt", "b.txt", ".hidden"}) {
            QFile f(mDir.filePath(QString::fromLatin1(file)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        ASSERT_TRUE(QDir(mDir.path()).mkdir(QStringLiteral("sub")));
        ASSERT_TRUE(QFile::link(mDir.filePath(QStringLiteral("a.txt")), mDir.filePath(QStringLiteral("link"))));
        mDialog = std::make_shared<RecordingDialog>();
        mDialog->Refused = QStringLiteral("b.txt");
        mDialog->StartLocation = FolderItem::FromPath(mDir.path());
    }

    // Shows the dialog and waits until its tree lists the test folder.
    void Show(int expectedRows)
    {
        // Returns with the sheet on the screen and does not wait for the user, so the test goes on
        // and works the widgets itself.
        mDialog->ShowChooseObjectDialog();
        ASSERT_TRUE(mDialog->Widget());
        ASSERT_TRUE(mDialog->Widget()->isVisible());
        mTree = mDialog->Widget()->findChild<QTreeView *>();
        ASSERT_TRUE(mTree);
        mModel = qobject_cast<QFileSystemModel *>(mTree->model());
        ASSERT_TRUE(mModel);
        const QModelIndex folder = mModel->index(mDir.path());
        // QFileSystemModel reads a folder in the background, so the rows arrive some time after
        // the sheet is visible.
        ASSERT_TRUE(waitFor([&] { return mModel->rowCount(folder) == expectedRows; }))
            << "rows: " << mModel->rowCount(folder);
    }

    // Gives an invalid index for a name the model does not list, which is how tests tell whether
    // .hidden is shown. It needs mModel, set by Show.
    QModelIndex Row(const QString &name) const { return mModel->index(mDir.filePath(name)); }

    // Adds a row to the selection and keeps what was selected before, so several calls build up a
    // selection in the order of the calls.
    void Select(const QString &name)
    {
        mTree->selectionModel()->select(Row(name), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // Finds the button by its role and not by its text, since ActionButtonLabel can change the
    // text. Null if the box has no such button.
    QPushButton *ActionButton() const
    {
        for (QAbstractButton *b : mDialog->Widget()->findChild<QDialogButtonBox *>()->buttons())
            if (mDialog->Widget()->findChild<QDialogButtonBox *>()->buttonRole(b) == QDialogButtonBox::AcceptRole)
                return qobject_cast<QPushButton *>(b);
        return nullptr;
    }

    // The paths in the order the result holds them. The list is empty when the dialog has no
    // result, as after a cancel.
    QStringList ChosenPaths() const
    {
        QStringList paths;
        if (auto result = mDialog->Result())
            for (int i = 0; i < result->SelectionCount(); ++i)
                paths << result->Selection(i)->NativePath();
        return paths;
    }

    // Declared first and so destroyed last: the folder is deleted from the disk after the dialog
    // that shows it has been released.
    QTemporaryDir mDir;
    std::shared_ptr<RecordingDialog> mDialog;
    // Both belong to the sheet and last no longer than it does. Show fetches them again for each
    // dialog, so a test that replaces mDialog must not use the old ones.
    QTreeView *mTree = nullptr;
    QFileSystemModel *mModel = nullptr;
};

TEST_F(NavigationSheetTest, ChoosesFilesAndFoldersTogetherInTheOrderSelected)
{
    mDialog->Options.ActionButtonLabel = QStringLiteral("Add");
    mDialog->Options.Message = QStringLiteral("Pick some");
    Show(4);
    QPushButton *action = ActionButton();
    ASSERT_TRUE(action);
    EXPECT_EQ(action->text(), QStringLiteral("Add"));
    EXPECT_FALSE(action->isEnabled()) << "nothing chosen yet";
    // The refused item is greyed and cannot be selected.
    EXPECT_FALSE(mModel->flags(Row(QStringLiteral("b.txt"))) & Qt::ItemIsSelectable);
    EXPECT_TRUE(mModel->flags(Row(QStringLiteral("a.txt"))) & Qt::ItemIsSelectable);

    // The folder is selected before the file, and the result must keep that order.
    Select(QStringLiteral("sub"));
    Select(QStringLiteral("a.txt"));
    EXPECT_TRUE(action->isEnabled());
    action->click();
    ASSERT_TRUE(waitFor([&] { return mDialog->Closings == 1; }));
    EXPECT_FALSE(mDialog->IsOpen());
    EXPECT_EQ(ChosenPaths(),
              QStringList({mDir.filePath(QStringLiteral("sub")), mDir.filePath(QStringLiteral("a.txt"))}));
    // The widget may outlive Event_Closed by a moment. The outcome of this wait is not used,
    // because the next line checks the same thing and reports it.
    waitFor([&] { return mDialog->Widget() == nullptr; }, 200);
    EXPECT_EQ(mDialog->Widget(), nullptr);
}

TEST_F(NavigationSheetTest, HiddenItemsAreListedOnRequest)
{
    // Added to the default flags, so the other defaults stay as they are.
    mDialog->Options.Flags |= NavigationDialogOptions::kAllowInvisibleItems;
    Show(5);
    EXPECT_TRUE(Row(QStringLiteral(".hidden")).isValid());
    auto *box = mDialog->Widget()->findChild<QCheckBox *>();
    ASSERT_TRUE(box);
    // The box starts out showing the option the dialog was opened with.
    EXPECT_TRUE(box->isChecked());
    mDialog->Close();
}

// The user finds the hidden items in the sheet itself: its box, or Ctrl+H as
// in the file managers, lists them and hides them again.
TEST_F(NavigationSheetTest, TheShowHiddenItemsBoxAndCtrlHListTheItemsWithADot)
{
    Show(4);
    const QModelIndex folder = mModel->index(mDir.path());
    auto *box = mDialog->Widget()->findChild<QCheckBox *>();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), QStringLiteral("Show hidden items"));
    EXPECT_FALSE(box->isChecked());
    // The shortcut is the window's: it works while the sheet is in front.
    ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == mDialog->Widget(); }));

    // The steps build on one another: each turns the state left by the one before, from hidden to
    // shown and back. The keys go to the tree, which shows that the shortcut does not need the
    // focus on the box.
    const struct {
        const char *how;
        std::function<void()> act;
        bool shown;
    } steps[] = {
        {"Ctrl+H", [&] { QTest::keyClick(mTree, Qt::Key_H, Qt::ControlModifier); }, true},
        {"Ctrl+H again", [&] { QTest::keyClick(mTree, Qt::Key_H, Qt::ControlModifier); }, false},
        {"a click on the box", [&] { box->click(); }, true},
        {"another click", [&] { box->click(); }, false},
    };
    for (const auto &step : steps) {
        step.act();
        // The box must change at once, while the rows may follow later and are waited for.
        EXPECT_EQ(box->isChecked(), step.shown) << step.how;
        EXPECT_TRUE(waitFor([&] { return mModel->rowCount(folder) == (step.shown ? 5 : 4); }))
            << step.how << ": rows " << mModel->rowCount(folder);
        EXPECT_EQ(Row(QStringLiteral(".hidden")).isValid(), step.shown) << step.how;
    }
    // A hidden item listed is chosen as any other.
    box->click();
    ASSERT_TRUE(waitFor([&] { return Row(QStringLiteral(".hidden")).isValid(); }));
    Select(QStringLiteral(".hidden"));
    ActionButton()->click();
    ASSERT_TRUE(waitFor([&] { return mDialog->Closings == 1; }));
    EXPECT_EQ(ChosenPaths(), QStringList{mDir.filePath(QStringLiteral(".hidden"))});
}

TEST_F(NavigationSheetTest, ALinkIsChosenAsItselfOnlyWhenAliasesAreNotResolved)
{
    for (const bool resolve : {true, false}) {
        SCOPED_TRACE(resolve ? "resolved" : "as itself");
        // Each round needs a dialog of its own, because the first has ended with a result. No name
        // is refused here, yet the row count stays 4, as refused items are listed too.
        mDialog = std::make_shared<RecordingDialog>();
        mDialog->StartLocation = FolderItem::FromPath(mDir.path());
        if (!resolve)
            mDialog->Options.Flags |= NavigationDialogOptions::kDontResolveAliases;
        Show(4);
        Select(QStringLiteral("link"));
        ActionButton()->click();
        ASSERT_TRUE(waitFor([&] { return mDialog->Closings == 1; }));
        // The link points at a.txt, so the resolved choice gives the path of a.txt and the other
        // the path of the link.
        EXPECT_EQ(ChosenPaths(),
                  QStringList(mDir.filePath(resolve ? QStringLiteral("a.txt") : QStringLiteral("link"))));
    }
}

TEST_F(NavigationSheetTest, CancelEndsWithoutAResult)
{
    Show(4);
    Select(QStringLiteral("a.txt"));
    // reject() is the way QDialog ends on Escape. The selected file must not turn into a result.
    qobject_cast<QDialog *>(mDialog->Widget())->reject();
    ASSERT_TRUE(waitFor([&] { return mDialog->Closings == 1; }));
    EXPECT_EQ(mDialog->Result(), nullptr);
    // Closing a dialog that has already ended does nothing, however often: Event_Closed is not
    // called again.
    mDialog->Close();
    mDialog->Close();
    EXPECT_EQ(mDialog->Closings, 1);
}

TEST_F(NavigationSheetTest, AQuitRequestEndsItAsCancelDoesAndALaterOneIsNotShown)
{
    // A quit request is shared by the whole process. It is cleared here so that an earlier one
    // does not end this sheet, and again at the end so that later tests can open theirs.
    QuitRequest::Clear();
    Show(4);
    Select(QStringLiteral("a.txt"));
    QuitRequest::Ask();
    ASSERT_TRUE(waitFor([&] { return mDialog->Closings == 1; }));
    EXPECT_EQ(mDialog->Result(), nullptr);
    EXPECT_FALSE(mDialog->Widget());

    // Asked already: the dialog ends cancelled, from the event loop, with no
    // sheet shown.
    mDialog->ShowChooseObjectDialog();
    EXPECT_FALSE(mDialog->Widget());
    // The same dialog is used again and its counter goes on, so the second end makes it 2.
    ASSERT_TRUE(waitFor([&] { return mDialog->Closings == 2; }));
    EXPECT_EQ(mDialog->Result(), nullptr);
    QuitRequest::Clear();
}

// The size column tells a file's size in words that agree with its number,
// and none for what has no size of its own: a folder, a link (whole or
// dangling), a pipe.
TEST_F(NavigationSheetTest, TheSizeColumnTellsAFilesSizeAndNothingForLinksAndPipes)
{
    // Makes a file of exactly the given number of bytes in the test folder.
    const auto write = [&](const char *name, qsizetype bytes) {
        QFile f(mDir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(QByteArray(bytes, 'x')), bytes);
    };
    write("one", 1);
    write("two", 2);
    write("more", 1536);
    ASSERT_EQ(::mkfifo(QFile::encodeName(mDir.filePath(QStringLiteral("pipe"))).constData(), 0600), 0);
    // The target is never made, so this link leads nowhere.
    ASSERT_TRUE(QFile::link(mDir.filePath(QStringLiteral("gone")), mDir.filePath(QStringLiteral("dangling"))));
    // The four usual rows and five new ones: one, two, more, pipe and dangling.
    Show(9);
    const struct {
        const char *name;
        QString size;
    } rows[] = {
        {"a.txt", QStringLiteral("0 bytes")},
        {"one", QStringLiteral("1 byte")},
        {"two", QStringLiteral("2 bytes")},
        {"more", QLocale::system().formattedDataSize(1536)},
        {"sub", QString()},
        {"link", QString()},
        {"dangling", QString()},
        {"pipe", QString()},
    };
    for (const auto &row : rows) {
        const QModelIndex name = Row(QString::fromLatin1(row.name));
        ASSERT_TRUE(name.isValid()) << row.name;
        // Column 1 is where QFileSystemModel keeps the size.
        EXPECT_EQ(mModel->data(name.siblingAtColumn(1)).toString(), row.size) << row.name;
    }
    mDialog->Close();
}

TEST_F(NavigationSheetTest, IsASheetOnItsParentWindow)
{
    auto parent = Window::Make<Window>();
    parent->Show();
    mDialog->Options.ParentWindow = parent.get();
    mDialog->Options.Modality = NavigationDialogOptions::kWindowModal;
    // Without flags the tree takes a single item. With the default flags, as in the first test,
    // several can be chosen.
    mDialog->Options.Flags = 0;
    Show(4);
    EXPECT_EQ(mDialog->Widget()->parentWidget(), parent->Widget());
    EXPECT_EQ(mDialog->Widget()->windowModality(), Qt::WindowModal);
    EXPECT_EQ(mTree->selectionMode(), QAbstractItemView::SingleSelection);
    // The sheet is closed before its parent, since its widget is a child of the parent's.
    mDialog->Close();
    parent->Close();
}

TEST_F(NavigationSheetTest, OnAScreenSmallerThanItItIsMadeSmallerWithItsFrameOnTheScreen)
{
    // A 1280 x 1000 screen at twice the scale, then at its own.
    struct Restore {
        // Puts the real screen layout back, also when an ASSERT ends the test early, so that later
        // tests do not run on the made-up screen.
        ~Restore() { Screen::SetLayoutForTesting({}); }
    } restore;
    for (const int scale : {2, 1}) {
        // At scale 2 the screen measures 640 x 500, too narrow for the sheet's usual 760 x 480, so
        // it must shrink. At scale 1 it measures 1280 x 1000 and the sheet keeps its size.
        Screen s;
        s.Width = s.AvailableWidth = 1280 / scale;
        s.Height = s.AvailableHeight = 1000 / scale;
        Screen::SetLayoutForTesting({s});
        mDialog = std::make_shared<RecordingDialog>();
        mDialog->StartLocation = FolderItem::FromPath(mDir.path());
        Show(4);
        const QSize size = mDialog->Widget()->size();
        EXPECT_LE(size.width(), s.AvailableWidth) << "scale " << scale;
        // The widget's size leaves out the window frame, so the height of a title bar is added
        // before comparing with the screen.
        EXPECT_LE(size.height() + Window::kGuessedTitleBar, s.AvailableHeight) << "scale " << scale;
        if (scale == 1) {
            EXPECT_EQ(size, QSize(760, 480)) << "its own size where it fits";
        }
        mDialog->Close();
    }
}

namespace {
QLineEdit *pathField(QWidget *sheet)
{
    return sheet->findChild<QLineEdit *>();
}

// The folder on view is the root index of the tree. The model itself holds far more of the file
// system, so it cannot tell which folder is shown.
QString shownFolder(QTreeView *tree)
{
    return static_cast<QFileSystemModel *>(tree->model())->filePath(tree->rootIndex());
}
}

TEST_F(NavigationSheetTest, OpensInItsFolderWithThePathAndThePlacesBeside)
{
    // Made first, so that the two folders expected among the places exist in the test's home.
    for (const char *folder : {"Desktop", "Documents"})
        ASSERT_TRUE(QDir().mkpath(TestEnvironment::Home() + QLatin1Char('/') + QLatin1String(folder)));
    Show(4);
    EXPECT_EQ(shownFolder(mTree), mDir.path());
    EXPECT_EQ(pathField(mDialog->Widget())->text(), mDir.path());

    auto *places = mDialog->Widget()->findChild<ChooserPlaces *>();
    ASSERT_TRUE(places);
    QStringList folders;
    for (int row = 0; row < places->count(); ++row)
        folders << places->FolderAt(row);
    const QString home = TestEnvironment::Home();
    ASSERT_GE(folders.size(), 4);
    EXPECT_EQ(folders.mid(0, 4),
              QStringList(
                  {home, home + QStringLiteral("/Desktop"), home + QStringLiteral("/Documents"), QStringLiteral("/")}));
    // What follows the four fixed places depends on the volumes mounted on the machine, so just
    // the start of each path is checked.
    for (const QString &volume : folders.mid(4))
        EXPECT_TRUE(volume.startsWith(QLatin1String("/media/")) || volume.startsWith(QLatin1String("/mnt/"))
                    || volume.startsWith(QLatin1String("/run/media/")))
            << volume.toStdString();

    // A double-click on a folder goes into it.
    mTree->doubleClicked(Row(QStringLiteral("sub")));
    EXPECT_EQ(shownFolder(mTree), mDir.filePath(QStringLiteral("sub")));
    EXPECT_EQ(mDialog->Closings, 0);

    // A click on a place shows its folder.
    const QRect desktop = places->visualItemRect(places->item(1));
    QTest::mouseClick(places->viewport(), Qt::LeftButton, {}, desktop.center());
    EXPECT_EQ(shownFolder(mTree), home + QStringLiteral("/Desktop"));
    EXPECT_EQ(pathField(mDialog->Widget())->text(), home + QStringLiteral("/Desktop"));
    mDialog->Close();
}

TEST_F(NavigationSheetTest, AFolderTypedInThePathFieldIsShownAndEnterChoosesNothing)
{
    Show(4);
    QLineEdit *field = pathField(mDialog->Widget());
    // Each case starts in the folder where the one before ended, so the order matters. The file
    // a.txt and the missing folder leave the view in sub, where the first case went. The path
    // ending in "/sub/../" is tidied to the test folder, and from there the bare name "sub" can be
    // found.
    const struct {
        QString typed;
        QString shown;   // the folder shown afterwards
    } cases[] = {
        {mDir.filePath(QStringLiteral("sub")), mDir.filePath(QStringLiteral("sub"))},
        {mDir.filePath(QStringLiteral("a.txt")), mDir.filePath(QStringLiteral("sub"))},   // no folder: stays
        {QStringLiteral("/no/such/folder"), mDir.filePath(QStringLiteral("sub"))},
        {QStringLiteral("~"), TestEnvironment::Home()},
        {mDir.path() + QStringLiteral("/sub/../"), mDir.path()},
        {QStringLiteral("sub"), mDir.filePath(QStringLiteral("sub"))},   // a name in the folder shown
    };
    for (const auto &c : cases) {
        field->setFocus();
        field->setText(c.typed);
        // Return in the field goes to the typed folder. It must not press the action button too,
        // which would end the dialog.
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(shownFolder(mTree), c.shown) << c.typed.toStdString();
        EXPECT_TRUE(mDialog->IsOpen());
        EXPECT_EQ(mDialog->Closings, 0);
    }
    mDialog->Close();
}

TEST_F(NavigationSheetTest, WithoutAStartFolderItOpensWhereItemsWereLastChosenElseAtHome)
{
    // Held by a pointer so that the folder can be deleted in the middle of the test. It gets one
    // subfolder, as there must be something in it to choose.
    auto gone = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(QDir(gone->path()).mkdir(QStringLiteral("x")));
    // The folder made for deletion comes second, so it is the last one remembered when the loop
    // ends.
    for (const QString &from : {mDir.path(), gone->path()}) {
        mDialog = std::make_shared<RecordingDialog>();
        mDialog->StartLocation = FolderItem::FromPath(from);
        mDialog->ShowChooseObjectDialog();
        mTree = mDialog->Widget()->findChild<QTreeView *>();
        mModel = qobject_cast<QFileSystemModel *>(mTree->model());
        const QModelIndex root = mModel->index(from);
        ASSERT_TRUE(waitFor([&] { return mModel->rowCount(root) > 0; }));
        // Any item will do, so the first row is taken once the model has listed one.
        mTree->selectionModel()->select(mModel->index(0, 0, root),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
        ActionButton()->click();
        ASSERT_TRUE(waitFor([&] { return mDialog->Closings == 1; }));

        // A new dialog without a start folder. It can know the last folder only from what is
        // remembered outside the dialog object.
        mDialog = std::make_shared<RecordingDialog>();
        mDialog->ShowChooseObjectDialog();
        mTree = mDialog->Widget()->findChild<QTreeView *>();
        EXPECT_EQ(shownFolder(mTree), from);
        mDialog->Close();
    }
    // The last folder has gone: the home folder.
    gone.reset();
    mDialog = std::make_shared<RecordingDialog>();
    mDialog->ShowChooseObjectDialog();
    EXPECT_EQ(shownFolder(mDialog->Widget()->findChild<QTreeView *>()), TestEnvironment::Home());
    mDialog->Close();
}
