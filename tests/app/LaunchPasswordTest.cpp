/*
 * Sets a password through the main window's sheet in a first launch, then launches again to see
 * what the prompt lets through. Each launch has the real prompt answered by a callback, which runs
 * from the event loop while the prompt is up. The right password must lead to an open main window;
 * every other end tried must quit with the data and preferences files byte for byte as they were.
 * SetThePassword therefore comes first in both tests, as it makes the files the later launches
 * read.
 */
#include "LaunchSupport.h"

#include "platform/ui/EditField.h"
#include "platform/ui/PushButton.h"
#include "windows/password/EnterPasswordWindow.h"
#include "storage/PasswordDigest.h"
#include "windows/password/Passwordwindow.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

using namespace LaunchSupport;

namespace {
const QString kPassword = QStringLiteral("Open Sesame");

// The field is emptied first because typed keys add to whatever an earlier entry left there.
void enter(EditField &field, PushButton &ok, const QString &text)
{
    field.SetText(QString());
    QTest::keyClicks(&field.Widget(), text);
    ok.Push();
}

// Returns shared ownership, so a caller can still ask the sheet IsOpen() after it has closed; null
// when no sheet is open.
std::shared_ptr<EnterPasswordWindow> openSheet(App &app)
{
    for (int i = 0; i < app.WindowCount(); ++i) {
        if (auto *sheet = dynamic_cast<EnterPasswordWindow *>(app.WindowAt(i)); sheet && sheet->IsOpen())
            return std::dynamic_pointer_cast<EnterPasswordWindow>(sheet->shared_from_this());
    }
    return nullptr;
}

struct LaunchPasswordTest : LaunchTest {
    // The real prompt, answered by `answer` once it is up.
    void AnswerWithThePrompt(LaunchedApp &app, std::function<void(Passwordwindow &)> answer)
    {
        app.LaunchPrompt = [&app, answer](App &a) {
            ++app.Prompts;
            const auto prompt = Passwordwindow::Instance(a.Links());
            // Queued before the prompt is shown: the zero timer fires only once events are
            // processed, so the answer finds the prompt up. The lambda's copy of the pointer keeps
            // the prompt alive until then.
            QTimer::singleShot(0, prompt->Widget(), [answer, prompt] { answer(*prompt); });
            App::ShowLaunchPrompt(a);
        };
    }

    // A first run that sets the password through the sheet and saves.
    void SetThePassword()
    {
        LaunchedApp app;
        AnswerWithThePrompt(app, [](Passwordwindow &) { FAIL() << "no prompt on a first run"; });
        app.WhenOpen = [](LaunchedApp &a) {
            MainWindow &main = *a.mWin();
            main.SetPasswordCheck(true);
            const auto sheet = openSheet(a);
            ASSERT_TRUE(sheet);
            EXPECT_TRUE(a.InternalCall);
            // The sheet takes the password twice and closes only when both entries are in.
            for (int i = 0; i < 2; ++i)
                enter(*sheet->PasswordFLD, *sheet->OkBtn, kPassword);
            EXPECT_FALSE(sheet->IsOpen());
            EXPECT_TRUE(main.Dirty());
            EXPECT_TRUE(PasswordDigest::IsDigest(a.Password));
            EXPECT_TRUE(main.SaveWinSet());
        };
        app.Run();
        EXPECT_EQ(app.Prompts, 0);
        EXPECT_FALSE(app.Kill);
    }
};
}

TEST_F(LaunchPasswordTest, APasswordSetThroughTheSheetGuardsTheNextLaunch)
{
    SetThePassword();
    ASSERT_TRUE(QFile::exists(PrefsPath()));
    // Encipher also undoes itself. Finding the key name proves the bytes were deciphered, without
    // which the missing plain password would prove nothing.
    const QByteArray deciphered = Encipher(ReadBytes(DataPath()));
    EXPECT_TRUE(deciphered.contains("kPassword"));
    EXPECT_FALSE(deciphered.contains(kPassword.toUtf8()));
    EXPECT_TRUE(PasswordDigest::Matches(kPassword, ReadDataFile()->Value("kPassword").StringValue()));

    LaunchedApp app;
    AnswerWithThePrompt(app, [](Passwordwindow &prompt) {
        // Differs only in case, so it is refused; the same prompt stays up for the right entry,
        // hence one prompt in all.
        enter(*prompt.PasswordFLD, *prompt.OkButton, QStringLiteral("open sesame"));
        enter(*prompt.PasswordFLD, *prompt.OkButton, kPassword);
    });
    // Starts true so that the check below also fails if WhenOpen never runs.
    bool sheetOpened = true;
    app.WhenOpen = [&](LaunchedApp &a) { sheetOpened = openSheet(a) != nullptr; };
    app.Run();
    EXPECT_EQ(app.Prompts, 1);
    EXPECT_FALSE(app.Kill);
    EXPECT_TRUE(app.ShownAtOpen);
    EXPECT_TRUE(app.mWin()->PasswordCheck());
    EXPECT_FALSE(sheetOpened);
    EXPECT_TRUE(dialogs.Shown.empty());
}

TEST_F(LaunchPasswordTest, EveryOtherEndOfThePromptQuitsWithBothFilesUnchanged)
{
    SetThePassword();
    const QByteArray data = ReadBytes(DataPath());
    const QByteArray prefs = ReadBytes(PrefsPath());
    ASSERT_FALSE(prefs.isEmpty());

    const struct {
        const char *what;
        std::function<void(Passwordwindow &)> answer;
        int messages;
    } ways[] = {
        {"Cancel", [](Passwordwindow &p) { p.CancelButton->Push(); }, 0},
        {"three wrong entries",
         [](Passwordwindow &p) {
             // Wrong case, nothing, and a trailing space: the third refusal ends the launch with
             // the one message counted.
             for (const char *wrong : {"open sesame", "", "Open Sesame "})
                 enter(*p.PasswordFLD, *p.OkButton, QString::fromLatin1(wrong));
         },
         1},
        {"Escape",
         [](Passwordwindow &p) {
             QApplication::setActiveWindow(p.Widget());
             ASSERT_TRUE(RunLoopUntil([&] { return QApplication::activeWindow() == p.Widget(); }, 2000));
             QTest::keyClick(p.PasswordFLD->WidgetIfAlive(), Qt::Key_Escape);
         },
         0},
        {"the window manager's close", [](Passwordwindow &p) { p.Widget()->close(); }, 0},
        {"the session ends", [](Passwordwindow &) { TheApp().Quit(); }, 0},
    };
    // The folders are not reset between ways, so each launch also depends on the one before having
    // left the files alone.
    for (const auto &way : ways) {
        SCOPED_TRACE(way.what);
        dialogs.Shown.clear();
        LaunchedApp app;
        AnswerWithThePrompt(app, way.answer);
        bool opened = false;
        app.WhenOpen = [&](LaunchedApp &) { opened = true; };
        app.Run();
        EXPECT_EQ(app.Prompts, 1);
        EXPECT_TRUE(app.Kill);
        EXPECT_FALSE(opened);
        EXPECT_FALSE(app.ShownAtOpen);
        EXPECT_FALSE(app.mWin()->Inited());
        EXPECT_EQ(int(dialogs.Shown.size()), way.messages);
        EXPECT_EQ(ReadBytes(DataPath()), data);
        EXPECT_EQ(ReadBytes(PrefsPath()), prefs);
    }
}
