#include "FolderTestSupport.h"

#include "ExpectedMessages.h"
#include "folders/FolderResult.h"
#include "folders/FoldersManagement.h"
#include "platform/core/LocalizedStrings.h"

using FolderMessages = FolderFixture;

TEST_F(FolderMessages, EveryCodeHasItsTextAndOneOkButton)
{
    for (const ExpectedMessage &m : kExpectedMessages) {
        const auto code = static_cast<FolderResult>(m.code);
        if (code == FolderResult::ConfirmRemoveMissing)
            continue;
        EXPECT_TRUE(FoldersManagement::FolderError(QStringLiteral("Report.pdf"), code, FolderContext::Other));
        const ShownDialog &d = mDialogs.back();
        EXPECT_EQ(d.Message, ExpectedText(code, false, QStringLiteral("Report.pdf"))) << m.code;
        EXPECT_EQ(d.Explanation, ExpectedText(code, true, QStringLiteral("Report.pdf"))) << m.code;
        EXPECT_EQ(d.ActionCaption, QStringLiteral("OK"));
        EXPECT_FALSE(d.CancelVisible);
    }
}

TEST_F(FolderMessages, HiddenNamesTheActionOfItsContext)
{
    struct Case {
        FolderContext context;
        const char *message;
        const char *explanation;
    };
    for (const Case &c : {Case{FolderContext::Removing, "You can't remove the item “x” because it is hidden.", "You must make this item visible before removing it."},
                          Case{FolderContext::Opening, "You can't open the item “x” because it is hidden.", "You must make this item visible before opening it."},
                          Case{FolderContext::Revealing, "You can't reveal the item “x” because it is hidden.", "You must make this item visible before revealing it."}}) {
        FoldersManagement::FolderError(QStringLiteral("x"), FolderResult::Hidden, c.context);
        EXPECT_EQ(mDialogs.back().Message, QString::fromUtf8(c.message));
        EXPECT_EQ(mDialogs.back().Explanation, QString::fromUtf8(c.explanation));
    }
}

TEST_F(FolderMessages, RemovingAMissingItemAsksFirstAndDefaultsToCancel)
{
    mAnswerWithReturn = true;
    EXPECT_FALSE(FoldersManagement::FolderError(QStringLiteral("Old"), FolderResult::ConfirmRemoveMissing, FolderContext::Other));
    const ShownDialog &d = mDialogs.back();
    EXPECT_EQ(d.Message, ExpectedText(FolderResult::ConfirmRemoveMissing, false, QStringLiteral("Old")));
    EXPECT_EQ(d.Explanation, QStringLiteral("This action cannot be undone."));
    EXPECT_EQ(d.ActionCaption, QStringLiteral("Remove"));
    EXPECT_TRUE(d.CancelVisible);
    EXPECT_EQ(d.CancelCaption, QStringLiteral("Cancel"));
    EXPECT_EQ(d.OnReturn, MessageDialog::Answer::Cancel);

    mAnswerWithReturn = false;
    mAnswer = MessageDialog::Answer::Action;
    EXPECT_TRUE(FoldersManagement::FolderError(QStringLiteral("Old"), FolderResult::ConfirmRemoveMissing, FolderContext::Other));
    mAnswer = MessageDialog::Answer::Cancel;
    EXPECT_FALSE(FoldersManagement::FolderError(QStringLiteral("Old"), FolderResult::ConfirmRemoveMissing, FolderContext::Other));
}

TEST_F(FolderMessages, PlaceholdersInTheNameStayAsTheyAre)
{
    FoldersManagement::FolderError(QStringLiteral("<?FDR> and <?ACT>"), FolderResult::Hidden, FolderContext::Opening);
    EXPECT_EQ(mDialogs.back().Message, QStringLiteral("You can't open the item \u201C<?FDR> and <?ACT>\u201D because it is hidden."));
    FoldersManagement::FolderError(QStringLiteral("<?FDR>"), FolderResult::Missing, FolderContext::Other);
    EXPECT_EQ(mDialogs.back().Message, QStringLiteral("Cannot find the item \u201C<?FDR>\u201D."));
}

TEST_F(FolderMessages, ButtonCaptionsFollowTheLanguage)
{
    LocalizedStrings::SetPreferredLanguagesForTesting({QStringLiteral("de")});
    FoldersManagement::FolderError(QStringLiteral("x"), FolderResult::ConfirmRemoveMissing, FolderContext::Other);
    LocalizedStrings::SetPreferredLanguagesForTesting({});
    EXPECT_EQ(mDialogs.back().ActionCaption, QStringLiteral("Entfernen"));
    EXPECT_EQ(mDialogs.back().CancelCaption, QStringLiteral("Abbrechen"));
    // The messages themselves are fixed English texts.
    EXPECT_EQ(mDialogs.back().Explanation, QStringLiteral("This action cannot be undone."));
}
