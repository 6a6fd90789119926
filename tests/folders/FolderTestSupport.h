#pragma once

#include "support/EventWaiting.h"

#include "folders/FolderResult.h"
#include "folders/MainWindowServices.h"
#include "platform/files/FolderItem.h"
#include "platform/ui/MessageDialog.h"

#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

// Failures name a code by its number.
inline void PrintTo(FolderResult result, std::ostream *os)
{
    *os << CodeOf(result);
}

// A main window as the managed items see it: the items it lists, and what it
// was asked to do and to tell.
class RecordingMainWindow : public MainWindowServices {
public:
    Window *ModalWindow() override { return nullptr; }
    bool Tell(const FolderReport &report) override { return Told && Told(report); }
    void TellFailure(const QString &text) override
    {
        if (ToldFailure)
            ToldFailure(text);
    }
    std::vector<FolderItemRef> Folders() override { return Listed; }
    void FolderChanged(ManagedFolder &record) override { Changed.push_back(&record); }
    void UpdateInfoWindow() override { ++InfoUpdates; }
    void AddFolderItems(const std::vector<FolderItemRef> &items, int x, int y) override
    {
        Added.push_back(items);
        AddedAt = {x, y};
    }
    void ClearChooser() override { ++ChooserCleared; }

    std::vector<FolderItemRef> Listed;
    std::vector<ManagedFolder *> Changed;
    int InfoUpdates = 0;
    std::vector<std::vector<FolderItemRef>> Added;
    std::pair<int, int> AddedAt{0, 0};
    int ChooserCleared = 0;
    std::function<bool(const FolderReport &)> Told;
    std::function<void(const QString &)> ToldFailure;
};

// One message as the main window would have shown it.
struct ShownDialog {
    QString Message;
    QString Explanation;
    QString ActionCaption;
    bool CancelVisible = false;
    QString CancelCaption;
    MessageDialog::Answer OnReturn = MessageDialog::Answer::Action;
};

// Real files in a fresh temporary folder, a registered main window, dialogs
// answered by Return and recorded, beeps counted. Inode flags set through
// SetInodeFlags are cleared again at the end, so the folder can be removed.
class FolderFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString Path(const QString &relative) const;
    FolderItemRef Item(const QString &relative) const;
    FolderItemRef MakeFile(const QString &relative, const QByteArray &content = "x");
    FolderItemRef MakeFolder(const QString &relative);

    // Checks word for word the message the main window shows for the code
    // and the name, as after hiding or showing.
    void ExpectMessageShown(FolderResult code, const QString &name, FolderContext context = FolderContext::Other);

    // Sets (or clears) FS_IMMUTABLE_FL / FS_APPEND_FL; false with the reason
    // when the file system or the user's rights do not allow it.
    bool SetInodeFlags(const QString &relative, int flags, QString *why);
    void ClearInodeFlags(const QString &relative);
    // Skips the test, saying why, when the flag cannot be set here.
    void RequireFlag(const QString &relative, int flags);

    QTemporaryDir mDir;
    RecordingMainWindow mWindow;
    std::vector<ShownDialog> mDialogs;
    MessageDialog::Answer mAnswer = MessageDialog::Answer::Action;
    bool mAnswerWithReturn = true;
    int mBeeps = 0;
    std::vector<QString> mFlagged;
};

// Sets an inode flag on a test file or skips the test with the reason.
#define REQUIRE_INODE_FLAG(relative, flags) \
    do {                                    \
        RequireFlag(relative, flags);       \
        if (IsSkipped())                    \
            return;                         \
    } while (false)
