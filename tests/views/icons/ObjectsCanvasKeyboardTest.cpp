/*
 * Checks how the icon view answers the keyboard: which keys count as commands, what the arrow,
 * Home, End and removing keys do, and how typed letters search the item names. A test lays out
 * items, selects some, then sends key events or calls the canvas's search and movement methods
 * directly, and reads back the selection, the items left, the log and the recorded changes. Where
 * a table of cases shares one canvas, each case empties the array and lays out its items anew,
 * because selecting reorders the array. The letters typed so far are state that outlives a key, so
 * tests also check whether a burst is still running.
 */
#include "InteractionFixture.h"

#include "support/KeyCombinations.h"
#include "views/NameOrderCases.h"
#include "views/icons/KeyboardModule.h"

#include <functional>

namespace {
class ObjectsCanvasKeyboardTest : public InteractionFixture {
protected:
    // The text defaults to empty, so that arrows and the like arrive without a character that
    // could be searched.
    bool type(int qtKey, const QString &text = {}) { return ControlEvents::key(*canvas, qtKey, text); }
    // Three items on one level, 200 pixels apart, so that left and right of Kilo have one answer
    // each. Kilo is at index 1 only until something is selected, and the three initials differ, so
    // one letter decides a search.
    void row()
    {
        add("Alpha", 100, 100);
        add("Kilo", 300, 100);
        add("Zulu", 500, 100);
    }
};
}

TEST_F(ObjectsCanvasKeyboardTest, CommandKeysAreTheControlCharactersOrAnyKeyWithAModifier)
{
    // An unmodified control character is a command, and so is 127, which lies above the printable
    // letters. Shift is the one modifier that leaves a letter a letter: "A" with Shift is typing,
    // "a" with Alt is a command.
    const struct {
        QString key;
        Qt::KeyboardModifiers held;
        bool command;
    } cases[] = {
        {QString(QChar(8)), Qt::NoModifier, true},
        {QString(QChar(127)), Qt::NoModifier, true},
        {QString(QChar(3)), Qt::NoModifier, true},
        {QString(QChar(31)), Qt::NoModifier, true},
        {QString(QChar(27)), Qt::NoModifier, true},
        {"a", Qt::NoModifier, false},
        {"A", Qt::ShiftModifier, false},
        {"a", Qt::AltModifier, true},
        {"a", Qt::ControlModifier, true},
        {"a", Qt::MetaModifier, true},
        {QString(QChar(1)), Qt::NoModifier, true},
        {QString(QChar(4)), Qt::NoModifier, true},
        {QString(QChar(11)), Qt::NoModifier, true},
        {QString(QChar(12)), Qt::NoModifier, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key.isEmpty() ? 0 : c.key.at(0).unicode());
        recordedKeys(c.held);
        EXPECT_EQ(KeyboardModule::isaCommand(c.key), c.command);
        // Worked out from the held keys alone, since the two answers can differ: character 8 with
        // nothing held is a command although no modifier is pressed.
        EXPECT_EQ(KeyboardModule::ModifierPressed(), c.held != Qt::NoModifier && c.held != Qt::ShiftModifier);
    }
}

// Every case starts with Kilo selected and a burst of "K" running, so it shows both what the key
// does and whether it ends the search.
TEST_F(ObjectsCanvasKeyboardTest, TheKeysDispatch)
{
    const struct {
        const char *what;
        int qtKey;
        Qt::KeyboardModifiers live;
        QStringList selectedAfter;
        QStringList logAfter;
        int itemsAfter;
        QString typedAfter;   // "": the letters were searched as the key came
    } cases[] = {
        {"right", Qt::Key_Right, Qt::NoModifier, {"Zulu"}, {}, 3, ""},
        {"left", Qt::Key_Left, Qt::NoModifier, {"Alpha"}, {}, 3, ""},
        {"Command-Right does nothing", Qt::Key_Right, Qt::ControlModifier, {"Kilo"}, {}, 3, ""},
        {"Command-Up does nothing", Qt::Key_Up, Qt::ControlModifier, {"Kilo"}, {}, 3, ""},
        {"Command-Down opens", Qt::Key_Down, Qt::ControlModifier, {"Kilo"}, {"open Kilo"}, 3, ""},
        {"Backspace removes", Qt::Key_Backspace, Qt::NoModifier, {}, {}, 2, ""},
        {"Delete removes", Qt::Key_Delete, Qt::NoModifier, {}, {}, 2, ""},
        {"Tab is the focus chain's, not the view's", Qt::Key_Tab, Qt::NoModifier, {"Kilo"}, {}, 3, "K"},
        {"Escape only ends the search", Qt::Key_Escape, Qt::NoModifier, {"Kilo"}, {}, 3, ""},
        {"Return only ends the search", Qt::Key_Return, Qt::NoModifier, {"Kilo"}, {}, 3, ""},
        {"Home selects the first item", Qt::Key_Home, Qt::NoModifier, {"Alpha"}, {}, 3, ""},
        {"End selects the last item", Qt::Key_End, Qt::NoModifier, {"Zulu"}, {}, 3, ""},
        {"Page Up finds no item above", Qt::Key_PageUp, Qt::NoModifier, {"Kilo"}, {}, 3, ""},
        {"Page Down finds no item below", Qt::Key_PageDown, Qt::NoModifier, {"Kilo"}, {}, 3, ""},
        {"Command-Home does nothing", Qt::Key_Home, Qt::ControlModifier, {"Kilo"}, {}, 3, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        canvas->Objects()->Items.clear();
        log.clear();
        row();
        canvas->SelectObject(1, false);
        // Kilo is selected already, so this letter starts a burst without moving the selection. It
        // comes before the modifier is held, or it would be typed as a command.
        type(Qt::Key_K, "K");
        HeldModifiers live(c.live, Qt::NoModifier);
        type(c.qtKey);
        EXPECT_EQ(selectedNames(), c.selectedAfter);
        EXPECT_EQ(log, c.logAfter);
        EXPECT_EQ(canvas->ObjectsCount(), c.itemsAfter);
        EXPECT_EQ(canvas->Typing().Running(), !c.typedAfter.isEmpty());
        EXPECT_EQ(canvas->Typing().Letters(), c.typedAfter);
        // Tab leaves its burst running. Without this the next case's K would join it and the
        // letters would read "KK".
        canvas->Typing().Settle();
    }
}

// A combination may carry a text such as character 8, which by itself counts as a command. With
// Kilo selected, a removal would leave two items, and a search would show in the letters.
TEST_F(ObjectsCanvasKeyboardTest, CombinationsWhoseTextIsAControlCharacterNeitherRemoveNorSearch)
{
    std::vector<ReportedKey> cases = CombinationsWithText();
    // Pressing a modifier by itself also sends a key event, here with an empty text.
    cases.push_back({"Shift alone", Qt::Key_Shift, QString(), Qt::ShiftModifier});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        canvas->Objects()->Items.clear();
        row();
        canvas->SelectObject(1, false);
        HeldModifiers held(c.held, c.held);
        ControlEvents::key(*canvas, c.qtKey, c.text, c.held);
        EXPECT_EQ(canvas->ObjectsCount(), 3);
        EXPECT_EQ(selectedNames(), QStringList({"Kilo"}));
        EXPECT_TRUE(canvas->Typing().Letters().isEmpty());
        EXPECT_FALSE(canvas->Typing().Running()) << "no search starts";
    }
}

TEST_F(ObjectsCanvasKeyboardTest, BackspaceLeavesRefusedItems)
{
    row();
    select({"Alpha", "Kilo"});
    canvas->refused << "Kilo";
    // Drops what the set-up recorded, so that the one "items" below stands for the whole removal:
    // Alpha goes, Kilo is refused and stays.
    canvas->changes.clear();
    type(Qt::Key_Backspace);
    EXPECT_EQ(names(), QStringList({"Kilo", "Zulu"}));
    EXPECT_EQ(canvas->changes, QStringList({"items"}));
}

// Each letter searches the letters of its burst so far at once. The item a
// search selects moves to the top of the array the next search walks: it
// stays chosen while its name still begins with the letters.
TEST_F(ObjectsCanvasKeyboardTest, EachLetterSearchesTheLettersOfItsBurstSoFar)
{
    add("Bravo", 100, 100);
    add("Abacus", 300, 100);
    add("Abraham", 500, 100);
    // Both "a" and "ab" fit Abacus and Abraham, and only "abr" singles out Abraham. Were the
    // letters searched one by one, "b" would select Bravo.
    const struct {
        int qtKey;
        QString letter;
        QString selected;
    } steps[] = {{Qt::Key_A, "a", "Abacus"}, {Qt::Key_B, "b", "Abacus"}, {Qt::Key_R, "r", "Abraham"}};
    for (const auto &step : steps) {
        SCOPED_TRACE(step.letter.toStdString());
        type(step.qtKey, step.letter);
        EXPECT_EQ(selectedNames(), QStringList({step.selected}));
        EXPECT_TRUE(canvas->Typing().Running());
    }
    EXPECT_EQ(canvas->Typing().Letters(), "abr");
    EXPECT_EQ(canvas->changes, QStringList({"selection", "selection"})) << "Abacus kept is no change";
}

// A key that is no letter, or a press, ends the burst: the key or the press
// acts on the item the letters reached, and the next letter starts a search
// of its own.
TEST_F(ObjectsCanvasKeyboardTest, WhatEndsABurstActsOnTheItemTyped)
{
    // Alpha is selected first and "z" moves on to Zulu, so the results tell the two starting
    // points apart: Left from Zulu reaches Kilo, while from Alpha it would find nothing, and
    // Delete takes Zulu and leaves Alpha. The click at 310, 110 falls inside Kilo's 32-pixel icon
    // at 300, 100.
    const struct {
        const char *what;
        std::function<void()> act;
        QStringList selectedAfter;
        QStringList namesAfter;
    } cases[] = {
        {"left", [&] { type(Qt::Key_Left); }, {"Kilo"}, {"Alpha", "Kilo", "Zulu"}},
        {"Delete", [&] { type(Qt::Key_Delete); }, {}, {"Alpha", "Kilo"}},
        {"Escape", [&] { type(Qt::Key_Escape); }, {"Zulu"}, {"Alpha", "Kilo", "Zulu"}},
        {"a Shift-click on Kilo",
         [&] {
             HeldModifiers held(Qt::ShiftModifier, Qt::ShiftModifier);
             clickAt(310, 110);
         },
         {"Kilo", "Zulu"},
         {"Alpha", "Kilo", "Zulu"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        canvas->Objects()->Items.clear();
        row();
        canvas->SelectionType = 1;
        canvas->SelectObject(0, false);
        type(Qt::Key_Z, "z");
        c.act();
        // Selecting an item moves it within the array, so the order depends on the path taken;
        // sorting leaves only which items are there.
        const auto sorted = [](QStringList list) {
            list.sort();
            return list;
        };
        EXPECT_EQ(sorted(selectedNames()), c.selectedAfter);
        EXPECT_EQ(sorted(names()), c.namesAfter);
        EXPECT_TRUE(canvas->Typing().Letters().isEmpty());
        EXPECT_FALSE(canvas->Typing().Running());
    }
}

// With no item to find, neither key may record a change, and the letter must leave nothing behind
// once the burst is settled.
TEST_F(ObjectsCanvasKeyboardTest, AnEmptyViewTakesArrowsAndTypingWithoutEffect)
{
    type(Qt::Key_Right);
    type(Qt::Key_K, "k");
    canvas->Typing().Settle();
    EXPECT_TRUE(canvas->Typing().Letters().isEmpty());
    EXPECT_TRUE(canvas->changes.isEmpty());
    EXPECT_FALSE(canvas->Typing().Running());
}

TEST_F(ObjectsCanvasKeyboardTest, FindInitialsTakesTheMatchOrTheGreatestBeginningBelow)
{
    // Case is ignored, and of several matches the first in the array wins: "KI" takes Kite before
    // Kilo. Without a match the choice falls to the greatest name below, so "M" gives Kilo. With
    // nothing below either, as for "A" before Bravo and Charlie, Bravo is taken.
    const TypedSearchCase cases[] = {
        {{"Alpha", "Kilo", "Zulu"}, "K", "Kilo"}, {{"Alpha", "Kilo", "Zulu"}, "M", "Kilo"},
        {{"Bravo", "Charlie"}, "A", "Bravo"},     {{"Kilo", "Ki"}, "KIL", "Kilo"},
        {{"Kite", "Kilo"}, "KI", "Kite"},         {{"Zeta", "Mike", "Mild"}, "MIL", "Mild"},
        {{"Mike", "Mik"}, "MIL", "Mike"},
    };
    std::vector<TypedSearchCase> all(std::begin(cases), std::end(cases));
    all.insert(all.end(), std::begin(kTypedSearchCases), std::end(kTypedSearchCases));
    for (const TypedSearchCase &c : all) {
        SCOPED_TRACE(c.typed.toStdString());
        canvas->Objects()->Items.clear();
        int x = 10;
        for (const QString &name : c.names)
            add(name, x += 90, 10);
        canvas->FindInitials(c.typed);
        EXPECT_EQ(selectedNames(), QStringList({c.chosen}));
    }
}

TEST_F(ObjectsCanvasKeyboardTest, SelectNearChoosesTheNearestItemInLine)
{
    const int gh = canvas->GridHorizontal();
    int rowTop = 100, column = 100;
    canvas->GridCoordinates(column, rowTop);
    // The largest whole offset strictly under gh / 1.5. If gh were 90, the limit would be 60 and
    // the offset 59; if it were 100, the limit would be 66.67 and the offset 66. One pixel more is
    // out of line, which the two edge cases below try from both sides.
    const int lowest = rowTop + int(std::ceil(gh / 1.5)) - 1;   // still less than 2/3 of a row below
    // The expected item is often not the first in the array, so order alone cannot pass: Low
    // precedes Level, and B at 400 precedes the nearer C at 250. With nothing selected, right
    // takes B at 100, 120 although C lies higher, and left takes A at 300, 300 although C lies
    // lower.
    const struct {
        const char *what;
        std::vector<std::pair<QString, QPoint>> items;
        QStringList selected;
        int direction;
        bool horizontal;
        QStringList after;
    } cases[] = {
        {"nothing selected, right", {{"A", {300, 300}}, {"B", {100, 120}}, {"C", {110, 110}}}, {}, 1, true, {"B"}},
        {"nothing selected, left", {{"A", {300, 300}}, {"B", {100, 120}}, {"C", {290, 310}}}, {}, -1, true, {"A"}},
        {"right", {{"Cur", {100, 100}}, {"B", {300, 100}}, {"C", {500, 100}}}, {"Cur"}, 1, true, {"B"}},
        {"left finds nothing", {{"Cur", {100, 100}}, {"B", {300, 100}}, {"C", {500, 100}}}, {"Cur"}, -1, true, {"Cur"}},
        {"a tie goes to the level item",
         {{"Cur", {100, 100}}, {"Low", {300, 120}}, {"Level", {300, 100}}},
         {"Cur"},
         1,
         true,
         {"Level"}},
        {"in line up to two thirds of a row",
         {{"Cur", {column, rowTop}}, {"B", {column + 200, lowest}}},
         {"Cur"},
         1,
         true,
         {"B"}},
        {"two thirds of a row below is out of line",
         {{"Cur", {column, rowTop}}, {"B", {column + 200, lowest + 1}}},
         {"Cur"},
         1,
         true,
         {"Cur"}},
        {"down", {{"Cur", {100, 100}}, {"B", {100, 400}}, {"C", {100, 250}}}, {"Cur"}, 1, false, {"C"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        canvas->Objects()->Items.clear();
        for (const auto &[name, at] : c.items)
            add(name, at.x(), at.y());
        // Called for an empty list too, which replaces the selection of the case before with none.
        select(c.selected);
        canvas->SelectNear(c.direction, c.horizontal);
        EXPECT_EQ(selectedNames(), c.after);
    }
}

// The second step must go on from Kilo, the item just added; starting again from Alpha it would
// find Kilo once more and never reach Zulu.
TEST_F(ObjectsCanvasKeyboardTest, ShiftRightAddsTheNextItem)
{
    canvas->SelectionType = 1;
    row();
    select({"Alpha"});
    recordedKeys(Qt::ShiftModifier);
    canvas->SelectNear(1, true);
    canvas->SelectNear(1, true);
    EXPECT_EQ(selectedNames(), QStringList({"Alpha", "Kilo", "Zulu"}));
}
