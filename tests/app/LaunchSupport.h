#pragma once

// Whole launches of the application object on real files in the test's home
// folder: the preferences file and the data file where the program keeps them.

#include "app/App.h"
#include "base/DBCModule.h"
#include "platform/core/Collection.h"
#include "platform/core/Dictionary.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Rc4.h"
#include "platform/graphics/Screen.h"
#include "platform/files/SpecialFolder.h"
#include "storage/EncryptedXmlFile.h"
#include "storage/XMLDictionary.h"
#include "support/Seams.h"
#include "support/TestEnvironment.h"
#include "windows/main/MainWindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <cstdlib>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

namespace LaunchSupport {

// The application object, quitting as soon as its start-up is over. WhenOpen runs
// between the two when the launch went on.
class LaunchedApp : public App {
public:
    std::function<void(LaunchedApp &)> WhenOpen;
    bool ShownAtOpen = false;
    int Prompts = 0;

    // Stands for the password prompt: counts its showings and answers.
    void AnswerPrompt(bool passed)
    {
        LaunchPrompt = [this, passed](App &app) {
            ++Prompts;
            if (!passed)
                app.Kill = true;
        };
    }

protected:
    void Event_Open() override
    {
        App::Event_Open();
        ShownAtOpen = mWin() && mWin()->Visible();
        if (!Quitting() && !HasQuit() && WhenOpen)
            WhenOpen(*this);
        Quit();
    }
};

inline QString DataPath()
{
    return SpecialFolder::ApplicationSupport() + QStringLiteral("/Tessary/Shadebox/Application Settings");
}

// The lock that the running copy holds, beside the data file.
inline QString LockPath()
{
    return QFileInfo(DataPath()).path() + QStringLiteral("/Instance.lock");
}

inline QString PrefsPath()
{
    return SpecialFolder::Preferences() + QStringLiteral("/Tessary/Shadebox/Preferences");
}

inline QByteArray ReadBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

inline QByteArray Encipher(const QByteArray &bytes, const QByteArray &key = EncryptedXmlFile::kDefaultCipherKey)
{
    Rc4 rc4;
    rc4.Init(key);
    return rc4.Crypt(bytes);
}

// The data file as the program writes it, holding the dictionary.
inline void WriteDataFile(const DictionaryRef &d)
{
    WriteBytes(DataPath(), Encipher(XMLDictionary::ExportXML(d, false)->ToUtf8()));
}

// The dictionary in the data file; nil when it does not read.
inline DictionaryRef ReadDataFile()
{
    auto d = NewDictionary();
    try {
        if (XMLDictionary::LoadXML(*d, XmlDocument(Encipher(ReadBytes(DataPath())))))
            return d;
    } catch (const XmlException &) {
    }
    return nullptr;
}

// The view container's section of a window without items, on the icon view.
inline DictionaryRef EmptyContainer()
{
    auto container = NewDictionary();
    container->SetValue("kObjectCanvas", NewDictionary());
    container->SetValue("kObjectList", NewDictionary());
    container->SetValue("kObjects", std::make_shared<Collection>());
    container->SetValue("kViewPanel", 0);
    return container;
}

// A window state with that frame and no items.
inline DictionaryRef Frame(int left, int top, int width, int height)
{
    auto position = NewDictionary();
    position->SetValue("kLeft", left);
    position->SetValue("kTop", top);
    auto dimension = NewDictionary();
    dimension->SetValue("kWidth", width);
    dimension->SetValue("kHeight", height);
    auto state = NewDictionary();
    state->SetValue("kPosition", position);
    state->SetValue("kDimension", dimension);
    state->SetValue("kObjectsContainer", EmptyContainer());
    return state;
}

inline DictionaryRef DataDictionary(const QString &password, const DictionaryRef &state)
{
    auto d = NewDictionary();
    d->SetValue("kPassword", password);
    d->SetValue("kWindowSet", state);
    return d;
}

inline std::vector<QString> Keys(const Dictionary &d)
{
    std::vector<QString> keys;
    for (const Variant &k : d.Keys())
        keys.push_back(k.StringValue());
    return keys;
}

// A window's frame: its content area in global coordinates.
inline QRect FrameOf(const Window &w)
{
    return QRect(w.Left(), w.Top(), w.Width(), w.Height());
}

// The built program, started on the offscreen platform with the test's
// environment (its home folder among it).
inline std::unique_ptr<QProcess> StartProgram()
{
    auto program = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program->setProcessEnvironment(env);
    program->start(QStringLiteral(SHADEBOX_PROGRAM), QStringList());
    EXPECT_TRUE(program->waitForStarted(20000));
    return program;
}

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char *name, const QString &value) : mName(name)
    {
        if (const char *old = std::getenv(name))
            mOld = QByteArray(old);
        ::setenv(name, value.toLocal8Bit().constData(), 1);
    }
    ~ScopedEnv()
    {
        if (mOld.isNull())
            ::unsetenv(mName);
        else
            ::setenv(mName, mOld.constData(), 1);
    }

private:
    const char *mName;
    QByteArray mOld;
};

// Fresh folders, one main screen of known size, dialogs answered and recorded.
struct LaunchTest : ::testing::Test {
    DialogScript dialogs;
    Watchdog watchdog{30000};

    void SetUp() override
    {
        TestEnvironment::ResetFolders();
        Screen s;
        s.Width = s.AvailableWidth = 1440;
        s.Height = 900;
        s.AvailableTop = 25;
        s.AvailableHeight = 875;
        Screen::SetLayoutForTesting({s});
    }
    void TearDown() override
    {
        Screen::SetLayoutForTesting({});
        DBCModule::LogExceptionsToConsole = false;
        EXPECT_FALSE(watchdog.Fired);
    }
};

// A launch whose floating windows stand where the test puts them.
struct PlacedWindowsLaunchTest : LaunchTest {
    void SetUp() override
    {
        LaunchTest::SetUp();
        Window::SetCanPlaceWindowsForTesting(1);
    }
    void TearDown() override
    {
        Window::SetCanPlaceWindowsForTesting(-1);
        LaunchTest::TearDown();
    }
};

// A close whose save keeps failing is answered "Quit Without Saving"; every
// other message with its default.
inline void quitWithoutSavingAtClose(DialogScript &dialogs)
{
    dialogs.OnShow = [&dialogs] {
        dialogs.Answer = dialogs.Shown.back().Message == MainWindow::kNotSavedMessage()
            ? MessageDialog::Answer::Alternate
            : MessageDialog::Answer::Action;
    };
}

}   // namespace LaunchSupport
