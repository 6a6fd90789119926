/*
 * Checks the two ways of reading the modifier keys: live, as they are held now, and recorded, as
 * the event being delivered carried them. One struct gathers the four flags from either source,
 * and a table pairs Qt's modifiers with the flags expected. The tests compare both sources with
 * the table, then let events differ from the live keys, and last nest event scopes.
 */
#include "platform/ui/Canvas.h"
#include "platform/ui/Keyboard.h"
#include "support/Seams.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

namespace {
struct Reading {
    bool shift, option, command, control;
    static Reading Recorded()
    {
        return {Keyboard::ShiftKey(), Keyboard::OptionKey(), Keyboard::CommandKey(), Keyboard::ControlKey()};
    }
    static Reading Live()
    {
        return {Keyboard::AsyncShiftKey(), Keyboard::AsyncOptionKey(), Keyboard::AsyncCommandKey(),
                Keyboard::AsyncControlKey()};
    }
    // All four flags are compared, so a key reported in excess fails a case just as a missing one
    // does.
    bool operator==(const Reading &) const = default;
};

struct Case {
    Qt::KeyboardModifiers qt;
    Reading expected;
};

// Command is Ctrl, Option is Alt, Control is Meta.
const Case kCases[] = {
    {Qt::NoModifier, {false, false, false, false}},
    {Qt::ShiftModifier, {true, false, false, false}},
    {Qt::AltModifier, {false, true, false, false}},
    {Qt::ControlModifier, {false, false, true, false}},
    {Qt::MetaModifier, {false, false, false, true}},
    {Qt::ControlModifier | Qt::AltModifier, {false, true, true, false}},
};

// Reads the recorded modifiers while its press is delivered.
class ReadingCanvas : public Canvas {
public:
    Reading atPress{};

protected:
    bool MouseDown(int, int) override
    {
        // Taken during delivery and stored, since the test can look only after sendEvent has
        // returned.
        atPress = Reading::Recorded();
        return false;
    }
};
}

TEST(KeyboardTest, TheNamesMapToTheLinuxKeysLiveAndRecorded)
{
    for (const Case &c : kCases) {
        HeldModifiers held(c.qt, c.qt);
        EXPECT_EQ(Reading::Live(), c.expected) << int(c.qt);
        EXPECT_EQ(Reading::Recorded(), c.expected) << int(c.qt);
    }
}

TEST(KeyboardTest, ARecordedReadingIsTheDeliveredEventsNotTheLiveKeys)
{
    // No key is held live throughout, so a flag seen in atPress can only have come from the event.
    HeldModifiers held(Qt::NoModifier);
    auto canvas = RectControl::Make<ReadingCanvas>();
    canvas->SetBounds(0, 0, 20, 20);
    for (const Case &c : kCases) {
        QWidget &w = canvas->Widget();
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), w.mapToGlobal(QPointF(3, 3)), Qt::LeftButton,
                          Qt::LeftButton, c.qt);
        QCoreApplication::sendEvent(&w, &press);
        EXPECT_EQ(canvas->atPress, c.expected) << int(c.qt);
        EXPECT_FALSE(Keyboard::AsyncCommandKey());
    }
}

TEST(KeyboardTest, EventScopesNestAndRestore)
{
    {
        Keyboard::EventModifiers outer(Qt::ShiftModifier);
        {
            Keyboard::EventModifiers inner(Qt::AltModifier);
            EXPECT_TRUE(Keyboard::OptionKey());
            // The inner scope replaces the outer one's modifiers and does not add to them.
            EXPECT_FALSE(Keyboard::ShiftKey());
        }
        EXPECT_TRUE(Keyboard::ShiftKey());
        EXPECT_FALSE(Keyboard::OptionKey());
    }
}
