/*
 * Checks the message, buttons and beeps that FolderError produces for a report, and how the answer
 * becomes its result. A responder takes the user's place: it notes each dialog in Shown and
 * answers at once. Beeps are counted through a second hook, and each noted dialog copies the count
 * so far, which separates a sound made before the message from a later one.
 */
#include "folders/FolderReport.h"
#include "platform/ui/Beep.h"
#include "platform/ui/MessageDialog.h"
#include "windows/FolderError.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {
// The message as the user sees it, the answer given by Return or by the test,
// and the sounds made before it.
class FolderErrorDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        MessageDialog::SetResponderForTesting([this](const MessageDialog &d) {
            // The values are matched to the fields of Dialog by position, so the two orders must
            // stay alike.
            Shown.push_back({d.Message, d.Explanation, d.ActionButton.Caption, d.CancelButton.Visible,
                             d.CancelButton.Caption, d.DefaultAnswer(), Beeps});
            return Answer ? *Answer : d.DefaultAnswer();
        });
        Beep::SetHandlerForTesting([this] { ++Beeps; });
    }
    // Both hooks capture this fixture, so they must be cleared before it is destroyed.
    void TearDown() override
    {
        MessageDialog::SetResponderForTesting({});
        Beep::SetHandlerForTesting({});
    }

    struct Dialog {
        QString Message, Explanation, Action;
        bool CancelVisible;
        QString Cancel;
        MessageDialog::Answer OnReturn;
        int BeepsBefore;
    };
    std::vector<Dialog> Shown;
    std::optional<MessageDialog::Answer> Answer;
    int Beeps = 0;
};
}

TEST_F(FolderErrorDialog, ShowsTheReportWithItsButtons)
{
    EXPECT_TRUE(FolderError(FolderReport(FolderResult::Locked, QStringLiteral("a.txt")), nullptr));
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].Message, FolderReport(FolderResult::Locked, QStringLiteral("a.txt")).Message());
    EXPECT_EQ(Shown[0].Explanation, QStringLiteral("Remove the lock and then try again."));
    EXPECT_EQ(Shown[0].Action, QStringLiteral("OK"));
    EXPECT_FALSE(Shown[0].CancelVisible);
    EXPECT_EQ(Beeps, 0);
}

TEST_F(FolderErrorDialog, AQuestionDefaultsToCancelAndOnlyRemoveAgrees)
{
    const FolderReport question(FolderResult::ConfirmRemoveMissing, QStringLiteral("Old"));
    EXPECT_FALSE(FolderError(question, nullptr));
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].Action, QStringLiteral("Remove"));
    EXPECT_TRUE(Shown[0].CancelVisible);
    EXPECT_EQ(Shown[0].Cancel, QStringLiteral("Cancel"));
    EXPECT_EQ(Shown[0].OnReturn, MessageDialog::Answer::Cancel);
    // The first call left Answer empty and so took the default, Cancel, which gives false; now the
    // action button itself is chosen.
    Answer = MessageDialog::Answer::Action;
    EXPECT_TRUE(FolderError(question, nullptr));
}

TEST_F(FolderErrorDialog, ANameTooLongBeepsBeforeItsMessage)
{
    FolderError(FolderReport(FolderResult::NameTooLong, QStringLiteral("b")), nullptr);
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].BeepsBefore, 1);
    EXPECT_EQ(Beeps, 1);
}
