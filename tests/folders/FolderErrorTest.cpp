/*
 * Checks the wording, buttons and return value of the reports told to the main window. Tell on the
 * fixture's recording window runs the callback set in SetUp, which copies the report's texts and
 * captions into mDialogs and returns true if the chosen answer is Action. Each test tells a report
 * and then reads the newest entry with back(). The answer comes from mAnswerWithReturn and
 * mAnswer, so these must be set before the call.
 */
#include "FolderTestSupport.h"

#include "ExpectedMessages.h"
#include "folders/FolderReport.h"
#include "folders/FolderResult.h"
#include "folders/FoldersManagement.h"
#include "platform/core/LocalizedStrings.h"

using FolderMessages = FolderFixture;

TEST_F(FolderMessages, EveryCodeHasItsTextAndOneOkButton)
{
    for (const ExpectedMessage &m : kExpectedMessages) {
        const auto code = static_cast<FolderResult>(m.code);
        // The one code left out is a question: it has a Cancel button and another caption, so the
        // OK checks below would fail for it. It has its own test.
        if (code == FolderResult::ConfirmRemoveMissing)
            continue;
        // True because Return, the fixture's default answer, means Action for a report that asks
        // nothing.
        EXPECT_TRUE(mWindow.Tell(FolderReport(code, QStringLiteral("Report.pdf"), FolderContext::Other)));
        const ShownDialog &d = mDialogs.back();
        EXPECT_EQ(d.Message, ExpectedText(code, false, QStringLiteral("Report.pdf"))) << m.code;
        EXPECT_EQ(d.Explanation, ExpectedText(code, true, QStringLiteral("Report.pdf"))) << m.code;
        EXPECT_EQ(d.ActionCaption, QStringLiteral("OK"));
        EXPECT_FALSE(d.CancelVisible);
    }
}

TEST_F(FolderMessages, HiddenNamesTheActionOfItsContext)
{
    // The context supplies the verb in two forms: Removing gives "remove" in the message and
    // "removing" in the explanation.
    struct Case {
        FolderContext context;
        const char *message;
        const char *explanation;
    };
    for (const Case &c : {Case{FolderContext::Removing, "You can't remove the item “x” because it is hidden.",
                               "You must make this item visible before removing it."},
                          Case{FolderContext::Opening, "You can't open the item “x” because it is hidden.",
                               "You must make this item visible before opening it."},
                          Case{FolderContext::Revealing, "You can't reveal the item “x” because it is hidden.",
                               "You must make this item visible before revealing it."}}) {
        mWindow.Tell(FolderReport(FolderResult::Hidden, QStringLiteral("x"), c.context));
        EXPECT_EQ(mDialogs.back().Message, QString::fromUtf8(c.message));
        EXPECT_EQ(mDialogs.back().Explanation, QString::fromUtf8(c.explanation));
    }
}

TEST_F(FolderMessages, RemovingAMissingItemAsksFirstAndDefaultsToCancel)
{
    mAnswerWithReturn = true;
    EXPECT_FALSE(
        mWindow.Tell(FolderReport(FolderResult::ConfirmRemoveMissing, QStringLiteral("Old"), FolderContext::Other)));
    // This reference must not be used after the next Tell, which appends to mDialogs and may move
    // its elements.
    const ShownDialog &d = mDialogs.back();
    EXPECT_EQ(d.Message, ExpectedText(FolderResult::ConfirmRemoveMissing, false, QStringLiteral("Old")));
    EXPECT_EQ(d.Explanation, QStringLiteral("This action cannot be undone."));
    EXPECT_EQ(d.ActionCaption, QStringLiteral("Remove"));
    EXPECT_TRUE(d.CancelVisible);
    EXPECT_EQ(d.CancelCaption, QStringLiteral("Cancel"));
    EXPECT_EQ(d.OnReturn, MessageDialog::Answer::Cancel);

    // From here mAnswer decides instead of the default button, so both answers can be tried.
    mAnswerWithReturn = false;
    mAnswer = MessageDialog::Answer::Action;
    EXPECT_TRUE(
        mWindow.Tell(FolderReport(FolderResult::ConfirmRemoveMissing, QStringLiteral("Old"), FolderContext::Other)));
    mAnswer = MessageDialog::Answer::Cancel;
    EXPECT_FALSE(
        mWindow.Tell(FolderReport(FolderResult::ConfirmRemoveMissing, QStringLiteral("Old"), FolderContext::Other)));
}

TEST_F(FolderMessages, PlaceholdersInTheNameStayAsTheyAre)
{
    // The name itself holds placeholder text; filling in the action after the name, over the whole
    // result, would turn its <?ACT> into a verb.
    mWindow.Tell(FolderReport(FolderResult::Hidden, QStringLiteral("<?FDR> and <?ACT>"), FolderContext::Opening));
    EXPECT_EQ(mDialogs.back().Message,
              QStringLiteral("You can't open the item \u201C<?FDR> and <?ACT>\u201D because it is hidden."));
    mWindow.Tell(FolderReport(FolderResult::Missing, QStringLiteral("<?FDR>"), FolderContext::Other));
    EXPECT_EQ(mDialogs.back().Message, QStringLiteral("Cannot find the item \u201C<?FDR>\u201D."));
}

TEST_F(FolderMessages, ButtonCaptionsFollowTheLanguage)
{
    LocalizedStrings::SetPreferredLanguagesForTesting({QStringLiteral("de")});
    mWindow.Tell(FolderReport(FolderResult::ConfirmRemoveMissing, QStringLiteral("x"), FolderContext::Other));
    // Reset before the checks, which still see the German captions because mDialogs keeps copies
    // made during Tell.
    LocalizedStrings::SetPreferredLanguagesForTesting({});
    EXPECT_EQ(mDialogs.back().ActionCaption, QStringLiteral("Entfernen"));
    EXPECT_EQ(mDialogs.back().CancelCaption, QStringLiteral("Abbrechen"));
    // The messages themselves are fixed English texts.
    EXPECT_EQ(mDialogs.back().Explanation, QStringLiteral("This action cannot be undone."));
}
