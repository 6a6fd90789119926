#include "PasswordFixture.h"

#include "platform/ui/StaticText.h"
#include "windows/main/MainWindow.h"
#include "windows/password/EnterPasswordWindow.h"
#include "windows/password/PadLockCanvas.h"
#include "storage/PasswordDigest.h"
#include "support/AccessibleTree.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

using namespace PasswordFixture;

namespace {
// The main window, counting the presses that reach it, whichever of its
// controls takes them (the icon view covers most of it).
class ProbeMainWindow : public MainWindow {
public:
    using MainWindow::MainWindow;
    int Presses = 0;
    void CountPresses() { Widget()->windowHandle()->installEventFilter(&mCounter); }

private:
    struct Counter : QObject {
        int &presses;
        explicit Counter(int &p) : presses(p) {}
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::MouseButtonPress)
                ++presses;
            return false;
        }
    } mCounter{Presses};
};

struct SheetTest : PasswordFixture::Test {
    std::shared_ptr<ProbeMainWindow> main;

    void SetUp() override
    {
        PasswordFixture::Test::SetUp();
        main = Window::Make<ProbeMainWindow>(app.Links(), std::make_shared<ItemList>());
        main->InitWin(nullptr);
        main->Show();
        main->CountPresses();
    }
    void TearDown() override
    {
        if (auto sheet = app.Open<EnterPasswordWindow>())
            sheet->Close();
        // The stand-in saves nothing: the close gives the unsaved state up.
        dialogs.Answer = MessageDialog::Answer::Alternate;
        main->Close();
        PasswordFixture::Test::TearDown();
    }
    // Ticks the box and gives the sheet it opened.
    std::shared_ptr<EnterPasswordWindow> Tick()
    {
        main->SetPasswordCheck(true);
        return app.Open<EnterPasswordWindow>();
    }
    static void Enter(EnterPasswordWindow &sheet, const QString &text)
    {
        PasswordFixture::Enter(*sheet.PasswordFLD, *sheet.OkBtn, text);
    }
};
}

TEST_F(SheetTest, ATickOpensTheSheetInItsFirstStepOverTheMainWindow)
{
    const auto sheet = Tick();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->Visible());
    EXPECT_EQ(app.InternalCalls, 1);
    EXPECT_TRUE(main->Dirty());
    EXPECT_EQ(sheet->WindowKind(), Window::Kind::Sheet);
    EXPECT_EQ(sheet->Widget()->parentWidget(), main->Widget());
    // Titled, so that a screen reader names it, by its prompt.
    EXPECT_EQ(sheet->Title(), QStringLiteral("Please enter the new password"));
    EXPECT_FALSE(sheet->HasCloseButton());
    EXPECT_EQ(sheet->Bounds(), QRect(main->Left() + (main->Width() - 458) / 2, main->Top(), 458, 149));

    ExpectLayout({
        {sheet->PasswordFLD.get(), QRect(118, 62, 311, 22)},
        {sheet->OkBtn.get(), QRect(360, 109, 69, 20)},
        {sheet->CancelBtn.get(), QRect(279, 109, 69, 20)},
        {sheet->EnterPasswordLabel.get(), QRect(118, 30, 315, 20)},
        {sheet->LockIcon.get(), QRect(23, 27, 64, 64)},
    });
    EXPECT_EQ(sheet->OkBtn->Caption(), QStringLiteral("OK"));
    EXPECT_EQ(sheet->CancelBtn->Caption(), QStringLiteral("Cancel"));
    EXPECT_TRUE(sheet->OkBtn->Default());
    EXPECT_TRUE(sheet->CancelBtn->Cancel());

    EXPECT_FALSE(sheet->Confirm);
    EXPECT_EQ(sheet->EnterPasswordLabel->Text(), QStringLiteral("Please enter the new password:"));
    EXPECT_TRUE(IsPicture(sheet->p, "openedPadLockIcon"));
    EXPECT_TRUE(IsPicture(sheet->LockIcon->p, "openedPadLockIcon"));
    EXPECT_TRUE(sheet->PasswordFLD->Password());
    EXPECT_TRUE(sheet->PasswordFLD->HasFocus());
    EXPECT_EQ(sheet->PasswordFLD->Text(), QString());

    // The main window takes no input while the sheet is open, and again after.
    ClickThroughWindowSystem(*main);
    EXPECT_EQ(main->Presses, 0);
    sheet->CancelBtn->Push();
    ClickThroughWindowSystem(*main);
    EXPECT_EQ(main->Presses, 1);
}

TEST_F(SheetTest, BeforeTheWindowIsInitialisedATickOnlyShowsTheState)
{
    auto fresh = Window::Make<MainWindow>(app.Links(), std::make_shared<ItemList>());
    fresh->Items().MarkSaved(fresh->Dirty().Current());
    fresh->SetPasswordCheck(true);
    EXPECT_TRUE(fresh->PasswordCheck());
    EXPECT_FALSE(app.Open<EnterPasswordWindow>());
    EXPECT_FALSE(fresh->Dirty());
    EXPECT_EQ(app.InternalCalls, 0);
    // Its close quits, which closes the changed main window too: the stand-in
    // saves nothing, and the close gives the unsaved state up.
    dialogs.Answer = MessageDialog::Answer::Alternate;
    fresh->Close();
}

TEST_F(SheetTest, AnEmptyFirstEntryIsRefusedWithAMessage)
{
    const auto sheet = Tick();
    Enter(*sheet, QString());
    EXPECT_EQ(dialogs.Messages(), QStringList({"Password can not be empty."}));
    EXPECT_FALSE(sheet->Confirm);
    EXPECT_EQ(sheet->EnterPasswordLabel->Text(), QStringLiteral("Please enter the new password:"));
    EXPECT_TRUE(sheet->IsOpen());
    EXPECT_EQ(app.Kept, QString());
}

TEST_F(SheetTest, TheEntriesAreComparedAsTypedAndAMismatchKeepsTheFirst)
{
    const struct {
        const char *first;
        const char *mismatch;
        bool mismatchOpensAtLaunch;   // the prompt applies the blank rule
    } cases[] = {
        {"  ", "\\  ", true},           // the blank rule is not applied to the comparison
        {"secret", "secret ", false},   // nor any trimming
        {"Secret", "secret", false},    // letter case counts
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.first);
        main->SetPasswordCheck(false);
        beeps.Count = 0;
        const QString first = QString::fromLatin1(c.first);
        const auto sheet = Tick();
        Enter(*sheet, first);
        EXPECT_TRUE(sheet->Confirm);
        EXPECT_EQ(sheet->EnterPasswordLabel->Text(), QStringLiteral("Please re-enter the password:"));
        EXPECT_TRUE(IsPicture(sheet->LockIcon->p, "closedPadLockIcon"));
        EXPECT_EQ(sheet->PasswordFLD->Text(), QString());
        EXPECT_EQ(sheet->MismatchText->Text(), QString());

        Enter(*sheet, QString::fromLatin1(c.mismatch));
        EXPECT_EQ(beeps.Count, 1);
        // Said in the sheet, not only by a beep that many desktops never play.
        EXPECT_EQ(sheet->MismatchText->Text(), QStringLiteral("The passwords do not match. Please try again."));
        EXPECT_TRUE(sheet->MismatchText->Visible());
        EXPECT_TRUE(sheet->IsOpen());
        EXPECT_TRUE(sheet->Confirm);
        EXPECT_EQ(sheet->newpassword, first);
        EXPECT_EQ(sheet->PasswordFLD->Text(), QString());
        EXPECT_EQ(app.Kept, QString());

        main->Items().MarkSaved(main->Dirty().Current());
        Enter(*sheet, first);
        EXPECT_FALSE(sheet->IsOpen());
        EXPECT_EQ(sheet->newpassword, QString());
        EXPECT_EQ(sheet->PasswordFLD->Text(), QString());
        EXPECT_TRUE(main->PasswordCheck());
        EXPECT_TRUE(main->Dirty());
        EXPECT_TRUE(PasswordDigest::IsDigest(app.Kept));
        if (!first.trimmed().isEmpty()) {
            EXPECT_FALSE(app.Kept.contains(first));
        }
        EXPECT_TRUE(PasswordDigest::Matches(first, app.Kept));
        EXPECT_EQ(PasswordDigest::Matches(QString::fromLatin1(c.mismatch), app.Kept), c.mismatchOpensAtLaunch);
        EXPECT_TRUE(dialogs.Shown.empty());
    }
}

TEST_F(SheetTest, EveryWayOutButAMatchUnticksTheBoxAndLeavesNoPassword)
{
    const struct {
        const char *what;
        bool inConfirmation;
        std::function<void(EnterPasswordWindow &)> end;
    } ways[] = {
        {"Cancel in the first step", false, [](EnterPasswordWindow &s) { s.CancelBtn->Push(); }},
        {"Cancel in the confirmation step", true, [](EnterPasswordWindow &s) { s.CancelBtn->Push(); }},
        {"Escape", true,
         [](EnterPasswordWindow &s) {
             ASSERT_TRUE(Activate(s));
             QTest::keyClick(s.PasswordFLD->WidgetIfAlive(), Qt::Key_Escape);
         }},
        {"the window manager's close", true, [](EnterPasswordWindow &s) { s.Widget()->close(); }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.what);
        const auto sheet = Tick();
        ASSERT_TRUE(sheet);
        if (way.inConfirmation)
            Enter(*sheet, QStringLiteral("abandoned"));
        main->Items().MarkSaved(main->Dirty().Current());
        way.end(*sheet);
        EXPECT_FALSE(sheet->IsOpen());
        EXPECT_FALSE(main->PasswordCheck());
        EXPECT_TRUE(main->Dirty());
        EXPECT_EQ(app.Kept, QString());
        EXPECT_EQ(sheet->newpassword, QString());
    }
}

TEST_F(SheetTest, UntickingRemovesThePasswordAtOnceAndATickStartsAfresh)
{
    auto sheet = Tick();
    Enter(*sheet, QStringLiteral("pw"));
    Enter(*sheet, QStringLiteral("pw"));
    ASSERT_TRUE(PasswordDigest::IsDigest(app.Kept));
    main->Items().MarkSaved(main->Dirty().Current());

    main->SetPasswordCheck(false);
    EXPECT_EQ(app.Kept, QString());
    EXPECT_TRUE(main->Dirty());
    EXPECT_FALSE(app.Open<EnterPasswordWindow>());

    sheet = Tick();
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(sheet->Confirm);
    EXPECT_EQ(sheet->newpassword, QString());
    EXPECT_EQ(app.InternalCalls, 2);
}

// What a screen reader says of the sheet: its title, the field named by the
// prompt of each step, and, as they happen, the step to enter the password
// again (the field keeps the focus, so nothing else would say it) and a
// mismatch, each announced in words.
TEST_F(SheetTest, TheStepsAndAMismatchReachAScreenReaderAsText)
{
    using namespace AccessibleTree;
    const auto sheet = Tick();
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(Of(*sheet->Widget())->text(QAccessible::Name).isEmpty());
    QWidget &fieldWidget = sheet->PasswordFLD->Widget();
    QAccessibleInterface *field = Of(fieldWidget);
    EXPECT_EQ(field->text(QAccessible::Name), QStringLiteral("Please enter the new password:"));
    const QStringList mute = Mute(sheet->Widget(), [](QAccessibleInterface *) { return false; });
    EXPECT_TRUE(mute.isEmpty()) << mute.join(QLatin1Char('\n')).toStdString();

    // Announced while the program is in front, as it is while one types.
    QApplication::setActiveWindow(sheet->Widget());
    Events events;
    Enter(*sheet, QStringLiteral("secret"));
    EXPECT_EQ(field->text(QAccessible::Name), QStringLiteral("Please re-enter the password:"));
    const auto renamed = events.Of(QAccessible::NameChanged, &fieldWidget);
    ASSERT_FALSE(renamed.empty());
    EXPECT_EQ(renamed.back().name, QStringLiteral("Please re-enter the password:"));
    EXPECT_EQ(events.Notices(), QStringList{QStringLiteral("Please re-enter the password:")});

    // Each mismatch is said again, though the words on screen stay the same.
    events.Clear();
    Enter(*sheet, QStringLiteral("other"));
    Enter(*sheet, QStringLiteral("again"));
    const QString mismatch = QStringLiteral("The passwords do not match. Please try again.");
    EXPECT_EQ(events.Notices(), (QStringList{mismatch, mismatch}));
    sheet->CancelBtn->Push();
}
