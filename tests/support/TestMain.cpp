#include "support/TestEnvironment.h"

#include "platform/ui/Runtime.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {
// A key clicked with a modifier into a window that closes on the click (Ctrl+W)
// never sees the modifier's release: Qt would go on reporting the modifier as
// held, into every later test of the process (the icon view's snapping, which a
// held Ctrl inverts, among them). Each test ends with no key held.
class ReleaseModifiers : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        if (QApplication::keyboardModifiers() == Qt::NoModifier)
            return;
        QWidget receiver;
        QTest::keyRelease(&receiver, Qt::Key_Control, Qt::NoModifier);
    }
};
}

int main(int argc, char **argv)
{
    TestEnvironment::Install();
    ::testing::InitGoogleTest(&argc, argv);
    Runtime runtime(argc, argv);
    // The run-time loads the font configuration on a thread of its own, which
    // reads the environment; tests change the environment (setenv), which no
    // other thread may read meanwhile. The tests start once it is loaded.
    Runtime::AwaitFontConfig();
    ::testing::UnitTest::GetInstance()->listeners().Append(new ReleaseModifiers);
    return RUN_ALL_TESTS();
}
