/*
 * Runs whole launches against data files in the test folders and checks what is read, asked, shown
 * and written back. A test puts a file in place or lets a first launch write it, hangs its steps
 * on WhenOpen or LaunchPrompt, calls Run and compares what those steps noted in local variables.
 * The file is an enciphered XML dictionary with a password and a window state, and small helpers
 * build damaged forms of it. Folders and recorded dialogs outlive a single launch, so loops that
 * need a fresh start reset both for each case.
 */
#include "LaunchSupport.h"

#include "platform/core/Collection.h"
#include "storage/WindowSet.h"
#include "storage/PasswordDigest.h"

#include <QRect>
#include <sys/stat.h>

using namespace LaunchSupport;

namespace {
struct DataFileTest : LaunchTest {};

// The mask drops the file type and keeps the permission bits. If the file is missing, st stays
// zeroed and the result is 0, which fails a comparison with 0600.
mode_t permissions(const QString &path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}
}

TEST_F(DataFileTest, ThePasswordDigestAndTheWindowFrameSurviveARestart)
{
    bool saved = false;
    {
        // This application is gone at the end of the block, so the second launch can know the
        // password and the frame only from the file.
        LaunchedApp app;
        app.WhenOpen = [&](LaunchedApp &a) {
            a.Password = PasswordDigest::Digest(QStringLiteral("Open Sesame"));
            a.mWin()->SetBounds(QRect(200, 150, 640, 480));
            a.mWin()->Items().MarkSaved(a.mWin()->Dirty().Current());
            saved = a.mWin()->SaveWinSet();
        };
        app.Run();
    }
    ASSERT_TRUE(saved);
    EXPECT_TRUE(dialogs.Shown.empty());
    // The key in use after a launch has to stay the default one: a file enciphered under another
    // key is refused as invalid, as a case further down shows.
    EXPECT_EQ(EncryptedXmlFile::CipherKey(), App::DataFileKey());
    EXPECT_EQ(App::DataFileKey(), QByteArray(EncryptedXmlFile::kDefaultCipherKey));

    // The file: the two keys exactly, the password only as its digest, the frame
    // in the state record, readable by the user alone.
    EXPECT_EQ(permissions(DataPath()), mode_t(0600));
    // This relies on the cipher being its own inverse: enciphering the stored bytes again gives
    // the XML back, where a password kept as text would show up.
    EXPECT_FALSE(Encipher(ReadBytes(DataPath())).contains("Open Sesame"));
    const DictionaryRef file = ReadDataFile();
    ASSERT_TRUE(file);
    EXPECT_EQ(Keys(*file), (std::vector<QString>{"kPassword", "kWindowSet"}));
    const QString digest = file->Value("kPassword").StringValue();
    // The encoded Argon2 form names its algorithm first and carries its salt and cost settings, so
    // the text alone is enough to check a password against later.
    EXPECT_TRUE(digest.startsWith(QLatin1String("$argon2id$")));
    const WindowSet stored(file->Value("kWindowSet").As<Dictionary>());
    EXPECT_EQ(QRect(stored.Left, stored.Top, stored.Width, stored.Height), QRect(200, 150, 640, 480));
    // The state record has a password field of its own. It stays empty, so the digest is found
    // under kPassword and not a second time in the state.
    EXPECT_TRUE(stored.Password.isEmpty());
    EXPECT_FALSE(stored.ShowInfo);

    LaunchedApp again;
    // The flags start with the values that would fail the test, so a prompt that never runs can't
    // pass unnoticed.
    bool hiddenWhileAsked = false;
    bool rightPasswordMatches = false;
    bool otherCaseMatches = true;
    // This prompt only looks at the application and returns, and the launch goes on after it. It
    // counts itself in Prompts, which is checked below.
    again.LaunchPrompt = [&](App &a) {
        ++again.Prompts;
        hiddenWhileAsked = !a.mWin()->Visible() && !a.mWin()->Inited();
        rightPasswordMatches = PasswordDigest::Matches(QStringLiteral("Open Sesame"), a.Password);
        otherCaseMatches = PasswordDigest::Matches(QStringLiteral("open sesame"), a.Password);
    };
    again.Run();
    EXPECT_TRUE(dialogs.Shown.empty());
    EXPECT_EQ(again.Prompts, 1);
    EXPECT_TRUE(hiddenWhileAsked);
    EXPECT_TRUE(rightPasswordMatches);
    EXPECT_FALSE(otherCaseMatches);
    // The digest is salted, so hashing the password again would give another text. Equality shows
    // that the stored one was taken over as it is.
    EXPECT_EQ(again.Password, digest);
    EXPECT_FALSE(again.Kill);
    EXPECT_TRUE(again.ShownAtOpen);
    EXPECT_TRUE(again.mWin()->Inited());
    EXPECT_TRUE(again.mWin()->PasswordCheck());
    EXPECT_EQ(again.mWin()->Bounds(), QRect(200, 150, 640, 480));
}

TEST_F(DataFileTest, WithoutAPasswordTheWindowIsRestoredWithoutAPrompt)
{
    WriteDataFile(DataDictionary(QString(), Frame(60, 300, 300, 100)));   // below the minimum size

    LaunchedApp app;
    // A prompt is at hand although none is expected, so that one asked by mistake would be
    // counted.
    app.AnswerPrompt(true);
    bool saved = false;
    app.WhenOpen = [&](LaunchedApp &a) { saved = a.mWin()->SaveWinSet(); };
    app.Run();

    EXPECT_TRUE(dialogs.Shown.empty());
    EXPECT_EQ(app.Prompts, 0);
    EXPECT_FALSE(app.mWin()->PasswordCheck());
    // The stored position is kept, while the size of 300 by 100 is raised to the window's minimum
    // of 515 by 250.
    EXPECT_EQ(app.mWin()->Bounds(), QRect(60, 300, 515, 250));
    ASSERT_TRUE(saved);
    const DictionaryRef file = ReadDataFile();
    ASSERT_TRUE(file);
    // No password stays an empty text in the file and is not turned into a digest, which the next
    // launch would ask for.
    EXPECT_EQ(file->Value("kPassword").StringValue(), QString());
}

TEST_F(DataFileTest, AStoredPasswordWithoutAPassedPromptEndsTheLaunchAndWritesNothing)
{
    WriteDataFile(DataDictionary(PasswordDigest::Digest(QStringLiteral("pw")), Frame(10, 40, 600, 400)));
    const QByteArray data = ReadBytes(DataPath());

    struct Case {
        const char *what;
        bool hasPrompt;
    };
    // A password that nothing can ask for must end the launch just like a refused one; a missing
    // prompt must not count as a passed one.
    for (const Case c : {Case{"prompt cancelled or failed", true}, Case{"no prompt to ask with", false}}) {
        SCOPED_TRACE(c.what);
        LaunchedApp app;
        if (c.hasPrompt)
            app.AnswerPrompt(false);
        else
            app.LaunchPrompt = nullptr;
        bool opened = false;
        app.WhenOpen = [&](LaunchedApp &) { opened = true; };
        app.Run();
        EXPECT_TRUE(app.Kill);
        EXPECT_EQ(app.Prompts, c.hasPrompt ? 1 : 0);
        EXPECT_FALSE(opened);
        EXPECT_FALSE(app.ShownAtOpen);
        EXPECT_FALSE(app.mWin()->Inited());
        EXPECT_FALSE(app.mWin()->PasswordCheck());
        EXPECT_TRUE(dialogs.Shown.empty());
        // The folders are not reset between the two cases. As an aborted launch writes neither
        // file, the second case starts from the same state as the first.
        EXPECT_FALSE(QFile::exists(PrefsPath()));
        EXPECT_EQ(ReadBytes(DataPath()), data);
    }
}

namespace {
// One damaged data file and how the launch must answer it. The content is a function, so it is
// built only when its case has its turn.
struct BadFile {
    const char *what;
    std::function<QByteArray()> bytes;
    const char *message;
    QString passwordAfter;   // what App.Password holds when the launch ends
};

// Applies the cipher correctly, so that the fault lies in the XML and not in the bytes around it.
QByteArray enciphered(const char *xml)
{
    return Encipher(QByteArray(xml));
}

// Uses the program's own export, so that the XML is in order and only the entries of the
// dictionary are wrong.
QByteArray dataFileOf(const DictionaryRef &d)
{
    return Encipher(XMLDictionary::ExportXML(d, false)->ToUtf8());
}

// Takes one key out of an otherwise complete dictionary. The password is a recognisable word, so a
// case can tell whether it was read before the launch gave up.
DictionaryRef withoutKey(const char *key)
{
    auto d = DataDictionary(QStringLiteral("kept"), Frame(1, 2, 600, 400));
    d->Remove(key);
    return d;
}

const char *const kXmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
}

TEST_F(DataFileTest, AFileThatCannotBeUsedEndsTheLaunchWithItsMessageAndBothFilesStayAsTheyWere)
{
    // A document in the program's own form but without entries. Had the reader got at it despite
    // the cipher, the missing keys would give "Invalid data" instead of "Invalid xml data", so the
    // message shows which step refused it.
    const QString xmldict = QString::fromLatin1(kXmlHead) + QStringLiteral("<xmldict version=\"1.1\"></xmldict>");
    // The message tells how far the reading came: "Invalid xml data" when no acceptable document
    // comes out of the bytes, "Invalid data" when the dictionary lacks an entry or holds one of
    // the wrong kind. The password is taken before the window state is looked for, so the case
    // without kWindowSet ends with "kept" in App.Password, the one without kPassword with nothing.
    const std::vector<BadFile> cases = {
        {"zero-length file", [] { return QByteArray(); }, "Invalid xml data", {}},
        {"bytes that are no cipher text",
         [] { return QByteArray("\x01\xff garbage \x80\x7f", 14); },
         "Invalid xml data",
         {}},
        {"XML stored without the cipher", [=] { return xmldict.toUtf8(); }, "Invalid xml data", {}},
        {"enciphered under another key",
         [=] { return Encipher(xmldict.toUtf8(), QByteArray("OtherKeyXY")); },
         "Invalid xml data",
         {}},
        {"enciphered text that is not XML", [] { return enciphered("just some words"); }, "Invalid xml data", {}},
        {"a root the reader does not accept",
         [] { return enciphered("<?xml version=\"1.0\"?><settings version=\"1.1\"/>"); },
         "Invalid xml data",
         {}},
        {"a newer version of the own form",
         [] { return enciphered("<?xml version=\"1.0\"?><xmldict version=\"1.2\"></xmldict>"); },
         "Invalid xml data",
         {}},
        {"a property list without its dict",
         [] { return enciphered("<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>"); },
         "Invalid xml data",
         {}},
        {"no kPassword", [] { return dataFileOf(withoutKey("kPassword")); }, "Invalid data", {}},
        {"no kWindowSet", [] { return dataFileOf(withoutKey("kWindowSet")); }, "Invalid data", "kept"},
        {"kWindowSet that is no dictionary",
         [] {
             auto d = DataDictionary(QString(), nullptr);
             // The key is there but holds a text, so a check for its presence alone would let this
             // file through.
             d->SetValue("kWindowSet", "frame");
             return dataFileOf(d);
         },
         "Invalid data",
         {}},
        {"kPassword that is no text",
         [] {
             auto d = DataDictionary(QString(), Frame(1, 2, 600, 400));
             d->SetValue("kPassword", 1234);
             return dataFileOf(d);
         },
         "Invalid data",
         {}},
        {"a frame of the wrong kind inside the state",
         [] {
             DictionaryRef state = Frame(1, 2, 600, 400);
             // Here the fault lies one level deeper: both outer entries are of the right kind, and
             // only the position within the state is not.
             state->SetValue("kPosition", "left");
             return dataFileOf(DataDictionary(QString(), state));
         },
         "Invalid data",
         {}},
    };

    for (const BadFile &c : cases) {
        SCOPED_TRACE(c.what);
        TestEnvironment::ResetFolders();
        dialogs.Shown.clear();
        // A preferences file from an earlier run, which the aborted launch must
        // neither count nor rewrite.
        {
            LaunchedApp earlier;
            earlier.Run();
        }
        const QByteArray prefs = ReadBytes(PrefsPath());
        // Without this, a preferences file that was never written would compare equal to itself at
        // the end, empty against empty.
        ASSERT_FALSE(prefs.isEmpty());
        // Replaces whatever data file the earlier launch left.
        WriteBytes(DataPath(), c.bytes());
        const QByteArray data = ReadBytes(DataPath());

        LaunchedApp app;
        // The prompt would pass, so a count of 0 below shows that the launch ended before asking,
        // even where a password had already been read.
        app.AnswerPrompt(true);
        bool opened = false;
        app.WhenOpen = [&](LaunchedApp &) { opened = true; };
        app.Run();

        EXPECT_EQ(dialogs.Messages(), QStringList({QString::fromLatin1(c.message)}));
        EXPECT_TRUE(app.Kill);
        EXPECT_EQ(app.Prompts, 0);
        EXPECT_EQ(app.Password, c.passwordAfter);
        EXPECT_FALSE(opened);
        EXPECT_FALSE(app.ShownAtOpen);
        EXPECT_FALSE(app.mWin()->Inited());
        EXPECT_EQ(ReadBytes(DataPath()), data);
        EXPECT_EQ(ReadBytes(PrefsPath()), prefs);
    }
}

TEST_F(DataFileTest, APasswordFromAnOlderFileStillComparesAndIsStoredHashedAtTheNextSave)
{
    // Older files held the text; a password set as blanks was kept with a
    // leading backslash.
    for (const QString &typed : {QStringLiteral("Secret Word"), QStringLiteral("   ")}) {
        SCOPED_TRACE(typed.toStdString());
        TestEnvironment::ResetFolders();
        // Brings the typed text into the form an older file held: three blanks become a backslash
        // followed by three blanks.
        const QString kept = PasswordDigest::ApplyBlankRule(typed);
        WriteDataFile(DataDictionary(kept, Frame(30, 60, 600, 400)));

        LaunchedApp app;
        bool matched = false;
        bool wrongMatched = true;
        app.LaunchPrompt = [&](App &a) {
            matched = PasswordDigest::Matches(typed, a.Password);
            // Upper case does nothing to blanks, so the added letter is what makes the second
            // password wrong.
            wrongMatched = PasswordDigest::Matches(typed.toUpper() + QLatin1Char('x'), a.Password);
        };
        bool saved = false;
        app.WhenOpen = [&](LaunchedApp &a) { saved = a.mWin()->SaveWinSet(); };
        app.Run();

        EXPECT_TRUE(matched);
        EXPECT_FALSE(wrongMatched);
        ASSERT_TRUE(saved);
        const DictionaryRef file = ReadDataFile();
        ASSERT_TRUE(file);
        const QString stored = file->Value("kPassword").StringValue();
        EXPECT_TRUE(PasswordDigest::IsDigest(stored));
        // The application takes over the very digest it wrote. Two separate hashings would differ
        // by their salt.
        EXPECT_EQ(app.Password, stored);
        EXPECT_TRUE(PasswordDigest::Matches(typed, stored));
        // A password stored as text would stand right before its closing tag, hence the "<" after
        // it.
        EXPECT_FALSE(Encipher(ReadBytes(DataPath())).contains(typed.toUtf8() + "<"));
    }
}

TEST_F(DataFileTest, AFailedSaveIsReportedAndTheWindowStaysChanged)
{
    const QString item = QDir(TestEnvironment::Home()).filePath(QStringLiteral("Taxes"));
    QDir().mkpath(item);
    // The close asks only when items changed since the last save: the
    // window's own state (here its frame) is lost without a question.
    for (const bool itemsChanged : {true, false}) {
        SCOPED_TRACE(itemsChanged ? "items changed" : "only the window changed");
        TestEnvironment::ResetFolders();
        dialogs.Shown.clear();
        // Prepares the answer to the question the close asks when items changed, so that the run
        // can end.
        quitWithoutSavingAtClose(dialogs);
        LaunchedApp app;
        bool saved = true;
        app.WhenOpen = [&](LaunchedApp &a) {
            a.mWin()->Items().MarkSaved(a.mWin()->Dirty().Current());   // as if saved just before
            // A folder where the file belongs: the replacing rename cannot happen.
            QDir().mkpath(DataPath());
            // Both branches leave something unsaved, but only a new item is a change the close
            // asks about.
            if (itemsChanged)
                a.mWin()->AddFolderItems({FolderItem::FromPath(item)}, -1, -1);
            else
                a.mWin()->MarkChanged();
            saved = a.mWin()->SaveWinSet();
        };
        app.Run();
        EXPECT_FALSE(saved);
        EXPECT_TRUE(app.mWin()->Dirty());
        // The unsaved state is tried once more as the window closes; the same
        // failure is not shown twice, and the close offers to try again.
        QStringList expected{"Can't save xml file"};
        // With changed items two dialogs are expected, the failed save and then the question of
        // the close; otherwise the failed save alone.
        if (itemsChanged)
            expected << MainWindow::kNotSavedMessage();
        EXPECT_EQ(dialogs.Messages(), expected);
        EXPECT_TRUE(QFileInfo(DataPath()).isDir());
        EXPECT_TRUE(app.mWin()->Busy()->TryEnter());   // the lock was left
        // TryEnter took the lock to prove it free, so it has to be given back.
        app.mWin()->Busy()->Leave();
        QDir(DataPath()).removeRecursively();
    }
}

TEST_F(DataFileTest, AFatalErrorOfTheStateRecordEndsTheProgramWithoutWriting)
{
    LaunchedApp app;
    app.WhenOpen = [&](LaunchedApp &) {
        // An error with a text of its own is shown with that text. It also sets the abort flag, so
        // the quit that follows leaves the preferences unwritten.
        WindowSet().HandleError(RuntimeException(QStringLiteral("The record is broken"), -1));
    };
    app.Run();
    EXPECT_EQ(dialogs.Messages(), QStringList({"The record is broken"}));
    EXPECT_TRUE(app.Kill);
    EXPECT_TRUE(app.HasQuit());
    EXPECT_FALSE(QFile::exists(PrefsPath()));

    BeepCounter beeps;
    dialogs.Shown.clear();
    LaunchedApp second;
    // An unexpected exception takes the other way, to the last-resort alert with its beep and its
    // Quit button.
    second.WhenOpen = [&](LaunchedApp &) { WindowSet().HandleError(NilObjectException()); };
    second.Run();
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_EQ(dialogs.Shown[0].ActionButton.Caption, QStringLiteral("Quit"));
    EXPECT_EQ(beeps.Count, 1);
    EXPECT_TRUE(second.HasQuit());
}

namespace {
// Launches with neither the data folder nor the configuration folder to be had,
// saves once, and quits. One message tells it, naming each folder that could
// not be made with the system's reason (where); standard error has the same.
void launchWithoutFolders(DialogScript &dialogs, const QString &unreachable, const QStringList &where)
{
    // Both folders would have to be made below the unreachable path, for example blocker/share and
    // blocker/config.
    ScopedEnv data("XDG_DATA_HOME", unreachable + QStringLiteral("/share"));
    ScopedEnv config("XDG_CONFIG_HOME", unreachable + QStringLiteral("/config"));
    quitWithoutSavingAtClose(dialogs);
    const QString message =
        QStringLiteral("Shadebox can't make the folders for its settings and its list, so it can't read or keep them.");

    ConsoleCapture console;
    LaunchedApp app;
    QStringList atLaunch, explained, loggedAtLaunch;
    bool saved = true;
    bool dirtyAfterSave = false;
    app.WhenOpen = [&](LaunchedApp &a) {
        // Dialogs and console lines are noted before the save, which would otherwise mix its own
        // reports with those of the launch.
        atLaunch = dialogs.Messages();
        for (const MessageDialog &shown : dialogs.Shown)
            explained << shown.Explanation;
        loggedAtLaunch = console.Lines;
        dialogs.Shown.clear();
        // With the items counted as saved, the close has no reason to ask, although the save below
        // fails.
        a.mWin()->Items().MarkSaved(a.mWin()->Dirty().Current());
        saved = a.mWin()->SaveWinSet();
        dirtyAfterSave = a.mWin()->Dirty();
    };
    app.Run();

    EXPECT_EQ(atLaunch, QStringList{message});
    EXPECT_EQ(explained, QStringList{where.join(QLatin1Char('\n'))});
    QStringList logged;
    // The dialog puts all causes into one explanation, a line for each, while the console repeats
    // the message for every cause. Two folders thus give one dialog and two console lines.
    for (const QString &line : where)
        logged << QStringLiteral("Shadebox: %1 (%2)").arg(message, line);
    EXPECT_EQ(loggedAtLaunch, logged);
    EXPECT_FALSE(app.Kill);
    EXPECT_TRUE(app.ShownAtOpen);
    EXPECT_TRUE(app.mWin()->Inited());
    EXPECT_EQ(app.mWin()->ObjectsCount(), 0);
    EXPECT_FALSE(app.autocheckforupdates);   // the values at creation
    EXPECT_FALSE(saved);
    EXPECT_TRUE(dirtyAfterSave);
    // The save, the close's save of the still unsaved state and the quit tell
    // the folders on standard error alone; nothing was hidden, shown, added
    // or removed, so the close asks nothing.
    EXPECT_TRUE(dialogs.Messages().isEmpty()) << dialogs.Messages().join('\n').toStdString();
    EXPECT_GT(console.Lines.size(), loggedAtLaunch.size());
    EXPECT_FALSE(QFileInfo::exists(unreachable + QStringLiteral("/share")));
}
}

TEST_F(DataFileTest, UnreachableFoldersAreReportedAndTheLaunchGoesOnEmpty)
{
    // A file where the folders would have to be.
    const QString blocker = TestEnvironment::Home() + QStringLiteral("/blocker");
    // Making a folder below a plain file fails with ENOTDIR for every user, root included, so this
    // test needs no special rights.
    WriteBytes(blocker, "not a folder");
    // One file stops both folders: it is named once.
    launchWithoutFolders(dialogs, blocker, {blocker + QStringLiteral(": ") + SystemErrorText(ENOTDIR)});
    QFile::remove(blocker);
}

// Nothing hidden, shown, added or removed: the quit of a list that no folder
// can keep asks nothing, whatever the launch set up for the window.
TEST_F(DataFileTest, AnUntouchedListThatNoFolderKeepsQuitsWithoutAQuestion)
{
    const QString blocker = TestEnvironment::Home() + QStringLiteral("/blocker");
    WriteBytes(blocker, "not a folder");
    ScopedEnv data("XDG_DATA_HOME", blocker + QStringLiteral("/share"));
    ScopedEnv config("XDG_CONFIG_HOME", blocker + QStringLiteral("/config"));
    // No question is expected. The answer is prepared all the same, so that one asked by mistake
    // shows up in the messages below instead of holding up the run.
    quitWithoutSavingAtClose(dialogs);
    LaunchedApp app;
    QStringList atLaunch;
    app.WhenOpen = [&](LaunchedApp &) { atLaunch = dialogs.Messages(); };
    app.Run();
    QFile::remove(blocker);
    EXPECT_EQ(atLaunch.size(), 1);
    // The list is the same as at the launch, so neither the close nor the quit added a dialog.
    EXPECT_EQ(dialogs.Messages(), atLaunch);
    EXPECT_TRUE(app.HasQuit());
}

namespace {
// A suite name of its own lets a test filter pick or leave out the case that root can't run.
struct DataFileUnprivilegedTest : LaunchTest {};
}

TEST_F(DataFileUnprivilegedTest, FoldersThatCannotBeMadeAreReportedAndTheLaunchGoesOnEmpty)
{
    if (TestEnvironment::RunningAsRoot())
        GTEST_SKIP() << "root may make folders inside read-only ones; run as an unprivileged user";
    const QString locked = TestEnvironment::Home() + QStringLiteral("/locked");
    QDir().mkpath(locked);
    // The folder can be entered and listed but not written to, so making anything inside it fails
    // with EACCES.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const QString cause = QStringLiteral(": ") + SystemErrorText(EACCES);
    // The causes are compared in order, the configuration folder before the data folder. Each has
    // its own path here, so both are named.
    launchWithoutFolders(dialogs, locked,
                         {locked + QStringLiteral("/config") + cause, locked + QStringLiteral("/share") + cause});
    // The write permission is given back so that the folder can be cleared away like the others.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// A save of the item list's hands the file to the writer thread: the window
// stays changed until the write is known to have succeeded, and a failure
// comes back as the same message a save in place shows.
TEST_F(DataFileTest, ASaveInTheBackgroundCountsOnlyOnceTheFileIsWritten)
{
    const struct {
        const char *name;
        bool blocked;
    } cases[] = {{"written", false}, {"refused", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TestEnvironment::ResetFolders();
        dialogs.Shown.clear();
        LaunchedApp app;
        bool handedOver = false, changedWhileWriting = false, changedAfter = false;
        QRect written;
        app.WhenOpen = [&](LaunchedApp &a) {
            if (c.blocked)
                QDir().mkpath(DataPath() + QStringLiteral("/in the way"));
            // Differs from the frame of a fresh window, so finding it in the file shows that this
            // save wrote it.
            a.mWin()->SetBounds(QRect(210, 160, 600, 420));
            a.mWin()->MarkChanged();
            a.mWin()->SaveWinSetInBackground();
            handedOver = a.mWin()->SaveHandedOver();
            // Read before any posted event is handled, so the window can't have heard of the
            // outcome yet, however fast the writer was.
            changedWhileWriting = bool(a.mWin()->Dirty());
            a.WaitForDataFile();
            // Waiting for the writer is not enough: its result reaches the window as a posted
            // event, which has to be delivered before the state is read again.
            QCoreApplication::sendPostedEvents();
            changedAfter = bool(a.mWin()->Dirty());
            // In the refused case a folder stands at this path, so there is no file to read.
            if (const DictionaryRef file = c.blocked ? nullptr : ReadDataFile()) {
                const WindowSet stored(file->Value("kWindowSet").As<Dictionary>());
                written = QRect(stored.Left, stored.Top, stored.Width, stored.Height);
            }
            a.Kill = true;   // nothing more is written
        };
        app.Run();
        EXPECT_TRUE(handedOver);
        EXPECT_TRUE(changedWhileWriting);
        // A finished write clears the mark, while a refused one leaves the window changed, so that
        // a later save tries again.
        EXPECT_EQ(changedAfter, c.blocked);
        if (c.blocked)
            EXPECT_EQ(dialogs.Messages(), QStringList({"Can't save xml file"}));
        else
            EXPECT_EQ(written, QRect(210, 160, 600, 420));
    }
}
