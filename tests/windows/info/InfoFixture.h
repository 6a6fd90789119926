#pragma once

// The information window over a selection the test sets, with real items in
// a temporary folder, an application object that keeps the window's frame as
// the program's does, and the tick count and the Alt key in the test's hands.

#include "folders/ManagedFolder.h"
#include "platform/core/Clock.h"
#include "platform/files/FolderItem.h"
#include "platform/threads/CooperativeYield.h"
#include "platform/threads/ThreadScheduler.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ProgressWheel.h"
#include "platform/ui/StaticText.h"
#include "platform/ThreadTesting.h"
#include "support/MainWindowApp.h"
#include "support/Seams.h"
#include "views/icons/DraggableObject.h"
#include "windows/info/InfoCanvas.h"
#include "windows/info/InfoWindow.h"
#include "windows/info/InfoWindowTexts.h"
#include "views/icons/ObjectsCanvas.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <vector>

// The icon view whose selection the window describes; it can be made to
// count a selection it does not hand over.
class SelectionView : public ObjectsCanvas {
public:
    explicit SelectionView(ControlHolder holder) : ObjectsCanvas(holder) { SetBounds(0, 0, 300, 300); }
    int Count = -1;   // below 0: the view's own count
    int SelCount() override { return Count >= 0 ? Count : ObjectsCanvas::SelCount(); }
};

class InfoFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mDir.isValid());
        viewWindow.SetBounds(QRect(100, 100, 400, 400));
        selection = RectControl::Make<SelectionView>(&viewWindow);
        win = Window::Make<InfoWindow>(app.Links());
        app.InfoWindowOpened(win);
        win->InitWith(selection);
    }
    void TearDown() override
    {
        SetYieldHandler({});
        ThreadScheduler::Instance().EndAll();
        if (win->IsOpen())
            win->Close();
        Clock::SetTicksForTesting({});
        Keyboard::SetLiveModifiersForTesting({});
    }

    QString Path(const QString &relative) const { return mDir.filePath(relative); }
    void MakeFolder(const QString &relative) { ASSERT_TRUE(QDir(mDir.path()).mkpath(relative)); }
    void MakeFile(const QString &relative, int bytes = 10)
    {
        QFile f(Path(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << relative.toStdString();
        f.write(QByteArray(bytes, 'x'));
    }
    void MakeFiles(const QString &folder, const QString &stem, int count)
    {
        MakeFolder(folder);
        for (int i = 0; i < count; ++i)
            MakeFile(folder + QLatin1Char('/') + stem + QString::number(i));
    }
    ManagedFolderRef Record(const QString &relative)
    {
        return std::make_shared<ManagedFolder>(FolderItem::FromPath(Path(relative)));
    }
    // Selects the records in the views and tells the window, as the main window
    // does after every change of its selection.
    void Select(std::initializer_list<ManagedFolderRef> records)
    {
        SetSelection(std::vector<ManagedFolderRef>(records));
        win->UpdateInfo();
    }
    void SetSelection(const std::vector<ManagedFolderRef> &records)
    {
        selection->Objects()->Items.clear();
        for (const ManagedFolderRef &r : records)
            selection->Objects()->Items.push_back(std::make_shared<DraggableObject>(r));
        selection->Document()->SelectAll();
    }

    QStringList Keys() const
    {
        QStringList keys;
        for (const Variant &k : win->FolderInfo->Data->Keys())
            keys << k.StringValue();
        return keys;
    }
    QString Entry(const QString &label) const
    {
        return win->FolderInfo->Data->Lookup(label, QStringLiteral("(none)")).StringValue();
    }
    bool Computing() const { return ThreadScheduler::Instance().LiveCount() > 0; }
    bool RunUntilComputed()
    {
        return RunEventsUntil([this] { return !Computing(); });
    }

    static QString duSizeText(const QString &path)
    {
        QProcess du;
        du.start(QStringLiteral("du"), {QStringLiteral("-sB1"), path});
        if (!du.waitForFinished(30000) || du.exitCode() != 0)
            return QString();
        ManagedFolder sized{FolderItemRef()};
        sized.FolderSize =
            QString::fromLocal8Bit(du.readAllStandardOutput()).section(QLatin1Char('\t'), 0, 0).toDouble();
        return sized.FolderSizeText();
    }

    QTemporaryDir mDir;
    MainWindowApp app;
    Window viewWindow;
    std::shared_ptr<SelectionView> selection;
    std::shared_ptr<InfoWindow> win;
};

// The entries in the order the list shows them.
inline QStringList AllLabels()
{
    using namespace InfoWindowTexts;
    return {kKind(), kCreated(), kModified(), kEnclosedFolders(), kEnclosedFiles(), kSize(), kWhere()};
}
