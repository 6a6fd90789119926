/*
 * Drives the password prompt shown at launch through right, wrong and abandoned entries, and
 * checks whether it closed, was accepted or gave the launch up. The fixture keeps a digest of
 * "right", opens the prompt and closes it at the end. Entries go in through the field and the OK
 * button, while the shake after a wrong one is stepped by hand, so that its positions can be
 * checked tick by tick. Instance returns the open prompt as long as there is one and a new one
 * after a close, so a test that needs a fresh prompt closes the old one first.
 */
#include "PasswordFixture.h"

#include "platform/core/LocalizedStrings.h"
#include "platform/threads/Timer.h"
#include "platform/ui/StaticText.h"
#include "windows/password/PadLockCanvas.h"
#include "storage/PasswordDigest.h"
#include "windows/password/Passwordwindow.h"
#include "support/AccessibleTree.h"

#include <QApplication>
#include <QTimer>

using namespace PasswordFixture;

namespace {
struct PromptTest : PasswordFixture::Test {
    // Shared ownership keeps the object alive after its window closes, so a test can still read
    // Accepted, the field's text and the timer's mode.
    std::shared_ptr<Passwordwindow> prompt;

    void SetUp() override
    {
        PasswordFixture::Test::SetUp();
        // Kept as a digest, the form in which the sheet leaves a new password. The letter case
        // matters: "Right" is a wrong entry.
        app.Kept = PasswordDigest::Digest(QStringLiteral("right"));
        prompt = Passwordwindow::Instance(app.Links());
        prompt->Show();
    }
    void TearDown() override
    {
        // Several tests end with the prompt already closed, so Close must also do for a closed
        // one. It comes before the base TearDown, which gives up the window placement setting.
        prompt->Close();
        PasswordFixture::Test::TearDown();
    }
    // The qualifier is needed: this member hides the function of the same name, and a plain call
    // would look no further than the member.
    void Enter(const QString &text) { PasswordFixture::Enter(*prompt->PasswordFLD, *prompt->OkButton, text); }
    // One tick of the shake timer; the window's left edge after it.
    int Tick()
    {
        // Calls the timer's action directly, so a test counts the ticks itself and need not wait
        // for the period of 10.
        prompt->TimerVibra1_Action();
        return prompt->Left();
    }
};
}

TEST_F(PromptTest, ThePromptAsItOpens)
{
    EXPECT_EQ(Passwordwindow::Instance(app.Links()), prompt);   // never a second one
    EXPECT_EQ(prompt->Title(), QStringLiteral("Shadebox"));
    EXPECT_EQ(QSize(prompt->Width(), prompt->Height()), QSize(444, 144));
    EXPECT_EQ(prompt->WindowKind(), Window::Kind::Modal);
    EXPECT_FALSE(prompt->HasCloseButton());
    EXPECT_EQ(prompt->attempt, 0);

    ExpectLayout({
        {prompt->EnterPasswordLabel.get(), QRect(114, 29, 315, 20)},
        {prompt->PasswordFLD.get(), QRect(114, 61, 311, 22)},
        {prompt->OkButton.get(), QRect(347, 107, 78, 20)},
        {prompt->CancelButton.get(), QRect(266, 107, 69, 20)},
        {prompt->LockIcon.get(), QRect(27, 29, 64, 64)},
    });

    EXPECT_EQ(prompt->EnterPasswordLabel->Text(), QStringLiteral("Please enter the password:"));
    EXPECT_TRUE(prompt->PasswordFLD->Password());
    EXPECT_TRUE(prompt->PasswordFLD->HasFocus());
    EXPECT_TRUE(prompt->OkButton->Default());
    EXPECT_TRUE(prompt->CancelButton->Cancel());
    EXPECT_TRUE(IsPicture(prompt->LockIcon->p, "closedPadLockIcon"));
    EXPECT_EQ(prompt->TimerVibra1->GetMode(), Timer::ModeOff);
    EXPECT_EQ(prompt->TimerVibra1->Period(), 10);

    prompt->Close();
    EXPECT_NE(Passwordwindow::Instance(app.Links()), prompt);
    // The fixture takes over the new prompt, so TearDown closes that one and not the prompt
    // already closed above.
    prompt = Passwordwindow::Instance(app.Links());
}

TEST_F(PromptTest, TheCancelCaptionIsTranslatedAndOKIsFixed)
{
    // Without this close Instance would return the open prompt, whose captions were made before
    // the language changed.
    prompt->Close();
    LocalizedStrings::SetPreferredLanguagesForTesting({QStringLiteral("de")});
    prompt = Passwordwindow::Instance(app.Links());
    EXPECT_EQ(prompt->OkButton->Caption(), QStringLiteral("OK"));
    EXPECT_EQ(prompt->CancelButton->Caption(), QStringLiteral("Abbrechen"));
    // The preference would outlast this prompt, so it is cleared for the tests that follow.
    LocalizedStrings::SetPreferredLanguagesForTesting({});
}

TEST_F(PromptTest, TwoWrongEntriesThenTheRightOneOpens)
{
    Enter(QStringLiteral("wrong"));
    EXPECT_EQ(beeps.Count, 1);
    EXPECT_EQ(prompt->PasswordFLD->Text(), QString());
    EXPECT_EQ(prompt->TimerVibra1->GetMode(), Timer::ModeMultiple);
    EXPECT_TRUE(prompt->IsOpen());
    Enter(QStringLiteral("Right"));
    EXPECT_TRUE(prompt->IsOpen());
    Enter(QStringLiteral("right"));   // the third press may still be right

    // Every press of OK counts, the right one too: two wrong and one right make 3, while only the
    // wrong ones beep, which makes 2.
    EXPECT_EQ(prompt->attempt, 3);
    EXPECT_TRUE(prompt->Accepted());
    EXPECT_FALSE(prompt->IsOpen());
    EXPECT_FALSE(app.Abandoned);
    EXPECT_EQ(beeps.Count, 2);
    EXPECT_TRUE(dialogs.Shown.empty());
    EXPECT_EQ(prompt->PasswordFLD->Text(), QString());
    // The wrong entries had started the shake, and accepting the password stops it before its last
    // tick.
    EXPECT_EQ(prompt->TimerVibra1->GetMode(), Timer::ModeOff);
}

TEST_F(PromptTest, AThirdWrongEntryClosesThePromptThenSaysTheProgramWillQuit)
{
    // Starts as true, so the check below fails unless the message was shown and found the prompt
    // closed.
    bool openDuringMessage = true;
    dialogs.OnShow = [&] { openDuringMessage = prompt->IsOpen(); };
    // An empty entry, one in another letter case and one with a trailing space each use up an
    // attempt.
    for (const char *wrong : {"", "Right", "right "})
        Enter(QString::fromLatin1(wrong));

    // Asserted, not just expected, because front() must not be called on an empty list.
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    const MessageDialog &d = dialogs.Shown.front();
    EXPECT_EQ(d.Message, QStringLiteral("Sorry, the password you entered is incorrect."));
    EXPECT_EQ(d.Explanation, QStringLiteral("The program will now quit."));
    EXPECT_EQ(d.ActionButton.Caption, QStringLiteral("OK"));
    EXPECT_FALSE(d.CancelButton.Visible);
    EXPECT_FALSE(openDuringMessage);
    EXPECT_TRUE(app.Abandoned);
    EXPECT_FALSE(prompt->Accepted());
    EXPECT_EQ(beeps.Count, 3);
}

TEST_F(PromptTest, CancelAfterAWrongEntryQuitsWithoutAMessage)
{
    Enter(QStringLiteral("wrong"));
    prompt->CancelButton->Push();
    EXPECT_FALSE(prompt->IsOpen());
    EXPECT_TRUE(app.Abandoned);
    EXPECT_FALSE(prompt->Accepted());
    EXPECT_TRUE(dialogs.Shown.empty());
    // The one beep is that of the wrong entry; cancelling adds none.
    EXPECT_EQ(beeps.Count, 1);
}

TEST_F(PromptTest, EscapeAndEveryOtherWayOutCountAsCancel)
{
    const struct {
        const char *what;
        std::function<void(Passwordwindow &)> end;
    } ways[] = {
        {"Escape", [](Passwordwindow &w) { QTest::keyClick(w.PasswordFLD->WidgetIfAlive(), Qt::Key_Escape); }},
        {"the window manager's close", [](Passwordwindow &w) { w.Widget()->close(); }},
        {"the program quitting, as when the session ends", [this](Passwordwindow &) { app.Quit(); }},   // last
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.what);
        prompt->Close();
        // Closing a prompt that was not accepted abandons the launch by itself, so the flag is
        // cleared after the close and before the new prompt.
        app.Abandoned = false;
        prompt = Passwordwindow::Instance(app.Links());
        // Queued before ShowModal, which returns only once the prompt has ended. The modal loop
        // runs this step, so the local variables it refers to are still there.
        QTimer::singleShot(0, prompt->Widget(), [&] {
            ASSERT_TRUE(Activate(*prompt));
            // Leaves text in the field, so that finding it empty afterwards shows that this way
            // out cleared it.
            Type(*prompt->PasswordFLD, QStringLiteral("half-typed"));
            way.end(*prompt);
        });
        prompt->ShowModal();
        EXPECT_FALSE(prompt->IsOpen());
        EXPECT_FALSE(prompt->Accepted());
        EXPECT_TRUE(app.Abandoned);
        EXPECT_EQ(prompt->PasswordFLD->Text(), QString());
        EXPECT_TRUE(dialogs.Shown.empty());
    }
}

TEST_F(PromptTest, AShakeSwingsTenTimesAndEndsWhereItBegan)
{
    const int b = prompt->Left();
    Enter(QStringLiteral("wrong"));
    EXPECT_EQ(prompt->CostanteLeft, b);
    std::vector<int> moves;
    for (int i = 0; i < 10; ++i)
        moves.push_back(Tick());
    // Odd ticks go 10 to the left of the centre and even ones 10 to the right. From a left edge of
    // 300 the window goes to 290, 310, 290 and so on, and the tenth tick leaves it at 310.
    EXPECT_EQ(moves,
              (std::vector<int>{b - 10, b + 10, b - 10, b + 10, b - 10, b + 10, b - 10, b + 10, b - 10, b + 10}));
    EXPECT_EQ(prompt->TimerVibra1->GetMode(), Timer::ModeMultiple);
    EXPECT_EQ(Tick(), b);   // the eleventh tick puts it back and stops
    EXPECT_EQ(prompt->TimerVibra1->GetMode(), Timer::ModeOff);
    EXPECT_EQ(prompt->Vibes, 0);

    Enter(QStringLiteral("wrong again"));
    // The centre is read again for a new shake, so it equals b only because the eleventh tick put
    // the window back exactly.
    EXPECT_EQ(prompt->CostanteLeft, b);
    for (int i = 0; i < 11; ++i)
        Tick();
    EXPECT_EQ(prompt->Left(), b) << "no creep from one wrong entry to the next";
}

TEST_F(PromptTest, AWrongEntryDuringAShakeKeepsItsCentreWithoutRestartingTheCount)
{
    const int b = prompt->Left();
    Enter(QStringLiteral("wrong"));
    Tick();
    Tick();
    EXPECT_EQ(Tick(), b - 10);
    Enter(QStringLiteral("wrong again"));
    // The window stands at b - 10 when this entry comes. Taking that as the centre would leave the
    // prompt 10 further left after the shake.
    EXPECT_EQ(prompt->CostanteLeft, b);
    EXPECT_EQ(prompt->Vibes, 3);
    std::vector<int> moves;
    // The limit of 20 ends the loop even if the timer never stops, so the test fails instead of
    // hanging.
    while (prompt->TimerVibra1->GetMode() != Timer::ModeOff && moves.size() < 20)
        moves.push_back(Tick());
    // Three of the eleven ticks are spent, so eight remain: ticks 4 to 10, starting on the right,
    // and the last one back to the centre.
    EXPECT_EQ(moves, (std::vector<int>{b + 10, b - 10, b + 10, b - 10, b + 10, b - 10, b + 10, b}));
}

TEST_F(PromptTest, WhereWindowsCannotBePlacedTheContentShakesInstead)
{
    // Set after the prompt was shown, as the wrong entry is what starts the shake. The base
    // TearDown undoes it.
    Window::SetCanPlaceWindowsForTesting(0);
    const int left = prompt->Left();
    Enter(QStringLiteral("wrong"));
    // The content swings about its place in the layout, so the centre is an offset of 0 and not a
    // position on the screen.
    EXPECT_EQ(prompt->CostanteLeft, 0);
    prompt->TimerVibra1_Action();
    EXPECT_EQ(prompt->OkButton->Left(), 347 - 10);
    EXPECT_EQ(prompt->LockIcon->Left(), 27 - 10);
    // Nine more ticks make ten, and an even tick leaves the content 10 to the right: 347 becomes
    // 357 for the OK button.
    for (int i = 0; i < 9; ++i)
        prompt->TimerVibra1_Action();
    EXPECT_EQ(prompt->ShakeLeft(), 10);
    EXPECT_EQ(prompt->OkButton->Left(), 347 + 10);
    EXPECT_EQ(prompt->PasswordFLD->Left(), 114 + 10);
    prompt->TimerVibra1_Action();   // the end of the shake
    EXPECT_EQ(prompt->ShakeLeft(), 0);
    EXPECT_EQ(prompt->OkButton->Left(), 347);
    EXPECT_EQ(prompt->PasswordFLD->Left(), 114);
    // The window itself has not moved at all; only its controls have.
    EXPECT_EQ(prompt->Left(), left);
}

// What a screen reader says of the prompt: the field is named by the prompt
// line, and a wrong entry is said in words, not only by the beep and the
// shake.
TEST_F(PromptTest, ThePromptAndAWrongEntryReachAScreenReaderAsText)
{
    using namespace AccessibleTree;
    QAccessibleInterface *field = Of(prompt->PasswordFLD->Widget());
    EXPECT_EQ(field->role(), QAccessible::EditableText);
    EXPECT_EQ(field->text(QAccessible::Name), QStringLiteral("Please enter the password:"));
    QAccessibleInterface *window = Of(*prompt->Widget());
    EXPECT_EQ(window->text(QAccessible::Name), QStringLiteral("Shadebox"));
    const QStringList mute = Mute(prompt->Widget(), [](QAccessibleInterface *) { return false; });
    EXPECT_TRUE(mute.isEmpty()) << mute.join(QLatin1Char('\n')).toStdString();

    // Each wrong entry is announced, though the words on screen stay, while
    // the program is in front, as it is while one types.
    QApplication::setActiveWindow(prompt->Widget());
    // Starts listening only now, so the notices compared below come from these entries and not
    // from the prompt's opening.
    Events events;
    Enter(QStringLiteral("wrong"));
    Enter(QStringLiteral("wrong again"));
    const QString refused = QStringLiteral("Sorry, the password you entered is incorrect.");
    ASSERT_EQ(events.Notices(), (QStringList{refused, refused}));
    // The next entry starts afresh: the words go until the next wrong one.
    Enter(QStringLiteral("right"));
    // Two wrong entries went before, so this is the third press, the last that can still open.
    EXPECT_TRUE(prompt->Accepted());
}
