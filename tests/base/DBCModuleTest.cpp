/*
 * Checks the contract helpers and the way failures are logged. Require and Ensure throw on a false
 * condition; Guarded runs a callable, logs what escapes from it and lets it go on, and
 * LogException does the same from inside a catch block. Log lines go out through the console,
 * which the tests capture or replace with a sink of their own. The logging switch is shared by all
 * tests, so one that turns it on must turn it off again.
 */
#include "base/DBCModule.h"
#include "support/Seams.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <new>
#include <stdexcept>

namespace {
struct ConsoleLogging : ::testing::Test {
    ConsoleCapture console;
    // Runs even after a failed assertion, so the switch does not stay on; the test for logging
    // turned off depends on finding it so.
    void TearDown() override { DBCModule::LogExceptionsToConsole = false; }
};

class SpecialNilObjectException : public NilObjectException {
public:
    // Overridden so that the name table can show that ExceptionName goes by the base class and not
    // by this text.
    QString TypeName() const override { return QStringLiteral("SpecialNilObjectException"); }
};
}

TEST(DBCModule, RequireAndEnsureRaiseOnlyOnAFalseCondition)
{
    EXPECT_NO_THROW(DBCModule::Require(true));
    EXPECT_NO_THROW(DBCModule::Ensure(true));
    // FAIL is needed because the checks sit in the catch block: if Require returned, they would be
    // passed over and the test would succeed.
    try {
        DBCModule::Require(false);
        FAIL() << "Require(false) returned";
    } catch (const RequireException &e) {
        EXPECT_EQ(DBCModule::ExceptionName(e), QStringLiteral("RequireException"));
        EXPECT_TRUE(e.Message.isEmpty());
        EXPECT_EQ(e.ErrorNumber, 0);
    }
    try {
        DBCModule::Ensure(false);
        FAIL() << "Ensure(false) returned";
    } catch (const EnsureException &e) {
        EXPECT_EQ(DBCModule::ExceptionName(e), QStringLiteral("EnsureException"));
        EXPECT_TRUE(e.Message.isEmpty());
        EXPECT_EQ(e.ErrorNumber, 0);
    }
}

TEST_F(ConsoleLogging, LogExceptionWritesTwoLinesAndRaisesTheSameObject)
{
    DBCModule::LogExceptionsToConsole = true;
    // Equal addresses show that the exception goes on as the same object, not as a copy. The
    // pointers are only compared, since the object is gone once the outer handler ends.
    const void *thrown = nullptr;
    const void *caught = nullptr;
    try {
        try {
            throw NilObjectException();
        } catch (const NilObjectException &e) {
            thrown = &e;
            // Only the location is passed in, so the exception has to be the one being handled;
            // the call therefore belongs inside a catch block.
            DBCModule::LogException(QStringLiteral("MenuWindow.Open"));
        }
    } catch (const NilObjectException &e) {
        caught = &e;
    }
    EXPECT_EQ(thrown, caught);
    EXPECT_EQ(console.Lines, QStringList({"Exception type: NilObjectException", "Location: MenuWindow.Open"}));
}

TEST_F(ConsoleLogging, WithLoggingOffNothingIsWrittenAndTheExceptionStillGoesOn)
{
    ASSERT_FALSE(DBCModule::LogExceptionsToConsole);
    EXPECT_THROW(DBCModule::Guarded(QStringLiteral("WindowMenuItem.Constructor"), [] { DBCModule::Require(false); }),
                 RequireException);
    EXPECT_TRUE(console.Lines.isEmpty());
}

TEST_F(ConsoleLogging, NestedGuardsLogTheSameFailureAtEachLevel)
{
    DBCModule::LogExceptionsToConsole = true;
    EXPECT_THROW(DBCModule::Guarded(QStringLiteral("Outer.Run"),
                                    [] {
                                        DBCModule::Guarded(QStringLiteral("Inner.Run"),
                                                           [] { DBCModule::Ensure(false); });
                                    }),
                 EnsureException);
    // The inner guard logs before the outer one sees the exception, so the order of the lines
    // shows the path the failure took.
    EXPECT_EQ(console.Lines,
              QStringList({"Exception type: EnsureException", "Location: Inner.Run", "Exception type: EnsureException",
                           "Location: Outer.Run"}));
}

TEST(DBCModule, ExceptionNamesFollowTheKindNotTheExactClass)
{
    struct Row {
        // An exception_ptr can hold any thrown value, which lets unrelated classes and even a
        // plain int share one table.
        std::exception_ptr e;
        const char *name;
    };
    // A kind with no name of its own ends as RuntimeException, as do bad_alloc and the int 42,
    // while std::out_of_range counts as OutOfBoundsException. CheckException is the row whose text
    // is not a class name.
    const Row rows[] = {
        {std::make_exception_ptr(IllegalCastException()), "IllegalCastException"},
        {std::make_exception_ptr(NilObjectException()), "NilObjectException"},
        {std::make_exception_ptr(SpecialNilObjectException()), "NilObjectException"},
        {std::make_exception_ptr(OutOfBoundsException()), "OutOfBoundsException"},
        {std::make_exception_ptr(StackOverflowException()), "StackOverflowException"},
        {std::make_exception_ptr(TypeMismatchException()), "TypeMismatchException"},
        {std::make_exception_ptr(KeyNotFoundException()), "KeyNotFoundException"},
        {std::make_exception_ptr(RegExException()), "RegExException"},
        {std::make_exception_ptr(RegExSearchPatternException()), "RegExSearchPatternException"},
        {std::make_exception_ptr(RequireException()), "RequireException"},
        {std::make_exception_ptr(EnsureException()), "EnsureException"},
        {std::make_exception_ptr(CheckException()), "Assertion Exception"},
        {std::make_exception_ptr(OutOfMemoryException()), "RuntimeException"},
        {std::make_exception_ptr(ShellNotRunningException()), "RuntimeException"},
        {std::make_exception_ptr(RuntimeException()), "RuntimeException"},
        {std::make_exception_ptr(std::bad_alloc()), "RuntimeException"},
        {std::make_exception_ptr(std::out_of_range("x")), "OutOfBoundsException"},
        {std::make_exception_ptr(42), "RuntimeException"},
    };
    for (const Row &row : rows)
        EXPECT_EQ(DBCModule::ExceptionName(row.e), QString::fromLatin1(row.name)) << row.name;
}

TEST(DBCModule, AFailingConsoleIsLoggedOnceAndCannotLoop)
{
    // A console that fails once: the failure is logged through the console and
    // then goes on to the caller.
    QStringList lines;
    int calls = 0;
    // The first call is "hello" and throws before anything is stored; calls 2 and 3 are the two
    // log lines. So "hello" is missing from the list, and the IOException appears under the name
    // RuntimeException.
    Console::SetSinkForTesting([&](const QString &line) {
        if (++calls == 1)
            throw IOException();
        lines << line;
    });
    DBCModule::LogExceptionsToConsole = true;
    EXPECT_THROW(DBCModule::TellConsole(QStringLiteral("hello")), IOException);
    EXPECT_EQ(lines, QStringList({"Exception type: RuntimeException", "Location: DBCModule.TellConsole"}));

    // A console that always fails: the failure comes back instead of looping.
    calls = 0;
    Console::SetSinkForTesting([&](const QString &) {
        ++calls;
        throw IOException();
    });
    EXPECT_THROW(DBCModule::TellConsole(QStringLiteral("hello")), IOException);
    // One call for the message and one for the first log line; the failure of the second ends the
    // attempt.
    EXPECT_EQ(calls, 2);

    // The sink refers to local variables of this test, so it must be taken out before they go.
    // There is no fixture here to reset the switch either.
    Console::SetSinkForTesting({});
    DBCModule::LogExceptionsToConsole = false;
}
