/*
 * Checks how a caught failure becomes an alert and what the answer then does to the application.
 * Each test sets up an application, a script that answers and records dialogs, and a beep counter,
 * then hands over an exception or a bare text and reads the recorded dialogs. The script's answer
 * decides the path: left as it is, it leads to quitting, while StayingScene answers Cancel so that
 * one application can take several failures in a row.
 */
#include "base/DBCModule.h"
#include "base/Quorda_Error_Handling.h"
#include "platform/ui/Application.h"
#include "support/Seams.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <new>
#include <stdexcept>

namespace {
class QuitRecorder : public Application {
public:
    // Counts the close events, so a test can tell a single quit from a repeated one.
    int Closed = 0;

protected:
    void Event_Close() override { ++Closed; }
};

// An application whose alerts are answered with anything but Quit, so that
// it stays and every alert can be looked at.
struct StayingScene {
    QuitRecorder app;
    DialogScript dialogs;
    BeepCounter beeps;
    // Cancel is not the alert's action button, so the handler returns and the next failure can be
    // passed in.
    StayingScene() { dialogs.Answer = MessageDialog::Answer::Cancel; }
};

// Builds the expected sentence. The caller supplies the article, because it goes with the name:
// "an" with "OutOfMemoryException", "a" with "NilObjectException". One arg call fills both places,
// so text put in for %1 is not searched for %2.
QString text(const char *article, const char *name)
{
    return QStringLiteral("This action couldn't be completed because %1 \"%2\" error occurred.")
        .arg(QLatin1String(article), QLatin1String(name));
}
}

TEST(CatchAndHandleTheError, AKeyNotFoundFromAReaderShowsItsMessageAndQuitQuits)
{
    QuitRecorder app;
    DialogScript dialogs;
    BeepCounter beeps;
    // Both hooks write to one list, which checks the order of beep and alert and not just that
    // both happened.
    QStringList order;
    beeps.OnBeep = [&] { order << "beep"; };
    dialogs.OnShow = [&] { order << "alert"; };

    Quorda_Error_Handling::CatchAndHandleTheError(std::make_exception_ptr(KeyNotFoundException(QString(), 0)));

    EXPECT_EQ(order, QStringList({"beep", "alert"}));
    // Stops the test when no alert was recorded, since the next line reads the first one.
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    const MessageDialog &alert = dialogs.Shown[0];
    EXPECT_EQ(alert.Message, text("a", "KeyNotFoundException"));
    EXPECT_EQ(alert.Explanation, QStringLiteral("Please report this problem to Quorda Support Team."));
    EXPECT_EQ(alert.IconKind, MessageDialog::Icon::Note);
    EXPECT_EQ(alert.ActionButton.Caption, QStringLiteral("Quit"));
    EXPECT_TRUE(alert.ActionButton.Visible);
    EXPECT_FALSE(alert.CancelButton.Visible);
    EXPECT_FALSE(alert.AlternateActionButton.Visible);
    // Return chooses Quit, the default and only button.
    EXPECT_EQ(alert.DefaultAnswer(), MessageDialog::Answer::Action);
    EXPECT_TRUE(app.HasQuit());
    EXPECT_EQ(app.Closed, 1);
}

TEST(CatchAndHandleTheError, AnyOtherAnswerReturnsWithNothingDone)
{
    StayingScene scene;
    // Passes the exception object itself, where the other tests pass an exception_ptr; this form
    // too has to end in one alert and one beep.
    Quorda_Error_Handling::CatchAndHandleTheError(NilObjectException());
    EXPECT_EQ(scene.dialogs.Shown.size(), 1u);
    EXPECT_EQ(scene.beeps.Count, 1);
    EXPECT_FALSE(scene.app.HasQuit());
    EXPECT_FALSE(scene.app.Quitting());
}

TEST(CatchAndHandleTheError, EachKindHasItsMessage)
{
    // An exception_ptr can hold any thrown type, so one table can mix the platform's exceptions,
    // standard ones and a plain int.
    struct Row {
        std::exception_ptr e;
        QString message;
    };
    // The name in the message need not be the C++ type: both RegEx kinds read "RegexException",
    // and std::bad_alloc reads "OutOfMemoryException". A cause follows after a colon and gains a
    // full stop only when it has no ending of its own: "insufficient memory" gets one,
    // "png_write_row failed." does not, and "Out of room! " just loses its trailing blank. The int
    // 7 has neither name nor cause and gets the unknown text.
    const Row rows[] = {
        {std::make_exception_ptr(StackOverflowException()), text("a", "StackOverflowException")},
        {std::make_exception_ptr(IllegalCastException()), text("an", "illegalCastException")},
        {std::make_exception_ptr(OutOfBoundsException()), text("an", "OutOfBoundsException")},
        {std::make_exception_ptr(TypeMismatchException()), text("a", "TypeMismatchException")},
        {std::make_exception_ptr(NilObjectException()), text("a", "NilObjectException")},
        {std::make_exception_ptr(RegExException()), text("a", "RegexException")},
        {std::make_exception_ptr(RegExSearchPatternException()), text("a", "RegexException")},
        {std::make_exception_ptr(KeyNotFoundException()), text("a", "KeyNotFoundException")},
        {std::make_exception_ptr(OutOfMemoryException()), text("an", "OutOfMemoryException")},
        {std::make_exception_ptr(std::bad_alloc()), text("an", "OutOfMemoryException")},
        {std::make_exception_ptr(ShellNotRunningException()), text("a", "ShellNotRunningException")},
        // Kinds the table does not name: their own name, and the cause they
        // tell; nothing is ever left without a message.
        {std::make_exception_ptr(RequireException()), text("a", "RequireException")},
        {std::make_exception_ptr(EnsureException()), text("an", "EnsureException")},
        {std::make_exception_ptr(RuntimeException()), text("a", "RuntimeException")},
        {std::make_exception_ptr(IOException(QStringLiteral("A picture could not be encoded: insufficient memory"))),
         QStringLiteral("This action couldn't be completed because an \"IOException\" error occurred: A picture "
                        "could not be encoded: insufficient memory.")},
        {std::make_exception_ptr(std::runtime_error("png_write_row failed.")),
         QStringLiteral("This action couldn't be completed because a \"RuntimeException\" error occurred: "
                        "png_write_row failed.")},
        // A cause that ends its own sentence keeps its stop, whatever it is.
        {std::make_exception_ptr(std::runtime_error("The list was being saved\u2026")),
         QStringLiteral("This action couldn't be completed because a \"RuntimeException\" error occurred: "
                        "The list was being saved\u2026")},
        {std::make_exception_ptr(std::runtime_error("Out of room! ")),
         QStringLiteral("This action couldn't be completed because a \"RuntimeException\" error occurred: "
                        "Out of room!")},
        {std::make_exception_ptr(7),
         QStringLiteral("This action couldn't be completed because an unknown error occurred.")},
    };
    StayingScene scene;   // stay, to see every row
    for (const Row &row : rows)
        Quorda_Error_Handling::CatchAndHandleTheError(row.e);
    // The loop below pairs alert i with row i, so a row that showed no alert, or two, must stop
    // the test before the pairs shift or the index runs past the end.
    ASSERT_EQ(scene.dialogs.Shown.size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(scene.dialogs.Shown[i].Message, rows[i].message) << "row " << i;
        EXPECT_EQ(scene.dialogs.Shown[i].Explanation,
                  QStringLiteral("Please report this problem to Quorda Support Team."));
    }
    EXPECT_EQ(scene.beeps.Count, int(std::size(rows)));
}

// The alert shown for a failure whose kind was named elsewhere says at least
// that something unknown failed, never nothing.
TEST(CatchAndHandleTheError, AnAlertWithoutATextTellsAnUnknownFailure)
{
    StayingScene scene;
    Quorda_Error_Handling::ShowAlert(QString());
    // A lone blank is treated like no text at all, so both calls end in the same sentence.
    Quorda_Error_Handling::ShowAlert(QStringLiteral(" "));
    ASSERT_EQ(scene.dialogs.Shown.size(), 2u);
    for (const MessageDialog &alert : scene.dialogs.Shown)
        EXPECT_EQ(alert.Message,
                  QStringLiteral("This action couldn't be completed because an unknown error occurred."));
}
