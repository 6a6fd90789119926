/*
 * Exercises a multi-column list box: searching by typed letters, deleting, change reports, heading
 * clicks, double clicks and the texts it copies or returns. A subclass counts the events the list
 * raises, and the fixture's make() builds a fresh, shown list from rows written as cells joined by
 * a bar. Keys and presses are sent through the event helpers, so they pass through the list's own
 * handling before they reach the counters. Typed letters gather into a burst that Typing()
 * exposes. Several tests depend on the burst being searched before the event that ends it takes
 * effect.
 */
#include "ListTestSupport.h"

#include "platform/ui/Clipboard.h"
#include "support/ControlEvents.h"
#include "support/KeyCombinations.h"
#include "views/list/BaseListBox.h"
#include "views/NameOrderCases.h"

#include <gtest/gtest.h>

namespace {
// A base list that counts the events it raises.
class CountingList : public BaseListBox {
public:
    using BaseListBox::BaseListBox;
    using BaseListBox::MouseDown;
    int Changes = 0;
    int Deletes = 0;
    // Starts at -2 because -1 is a real answer, that of a list with no row selected.
    int IndexAtDelete = -2;   // the selected row as the last delete came
    int MouseDowns = 0;
    // What the press handler returns. A test sets it to false to leave the press to the list.
    bool TakePress = true;
    std::vector<int> DoubleClicks;
    QStringList Keys;

protected:
    void Event_Change() override { ++Changes; }
    void Event_Delete() override
    {
        ++Deletes;
        IndexAtDelete = ListIndex();
    }
    bool Event_MouseDown(int, int) override
    {
        ++MouseDowns;
        return TakePress;
    }
    void Event_DoubleClick(int modifier) override { DoubleClicks.push_back(modifier); }
    bool Event_KeyDown(const QString &key) override
    {
        Keys << key;
        return true;
    }
};

class BaseListBoxTest : public ::testing::Test {
protected:
    // Replaces the list, so counters and typing start afresh at each call. A column of width 0 is
    // hidden.
    void make(const QStringList &rows, int columns = 1, const QString &widths = {})
    {
        list = RectControl::Make<CountingList>();
        list->SetBounds(0, 0, 300, 200);
        list->SetColumnCount(columns);
        list->SetColumnWidths(widths);
        for (const QString &row : rows) {
            // An empty string splits into one empty cell, so it still adds a row.
            const QStringList cells = row.split(QLatin1Char('|'));
            list->AddRow(cells.value(0));
            for (int c = 1; c < cells.size(); ++c)
                list->SetCell(list->LastIndex(), c, cells[c]);
        }
        list->Widget().show();
        QApplication::processEvents();
    }

    void type(int qtKey, const QString &text = {}) { ControlEvents::key(*list, qtKey, text); }
    void typeText(const QString &text)
    {
        // The key code says nothing about the letter, so the list has to go by the text of the
        // event.
        for (QChar c : text)
            type(Qt::Key_unknown, QString(c));
    }

    std::shared_ptr<CountingList> list;
};

TEST_F(BaseListBoxTest, TypeAheadSelectsTheBestBeginningAsTheLettersCome)
{
    const QStringList abg{"Alpha", "beta", "Gamma"};
    struct Case {
        QStringList rows;
        QString widths;
        QString typed;
        int expected;
    };
    // The row chosen is the one whose beginning, cut to the typed length, comes last without
    // passing the typed text, and the first of equals wins. So C picks beta over Gamma, but among
    // Beta and Bravo both cut to B and row 0 is taken. If all rows come later, as with 0, the
    // first row is chosen.
    const std::vector<Case> cases{
        {abg, {}, "b", 1},
        {abg, {}, "c", 1},
        {abg, {}, "z", 2},
        {abg, {}, "0", 0},
        {abg, {}, "BE", 1},
        {{"Beta", "Bravo"}, {}, "C", 0},
        {{"Aa", "Ab", "B"}, {}, "ABC", 1},
        {{"zz|Alpha", "aa|beta", "bb|Gamma"}, "0,*", "g", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString() + " in " + c.rows.join(',').toStdString());
        make(c.rows, c.widths.isEmpty() ? 1 : 2, c.widths);
        // Starts with two rows selected, so that the count of 1 below shows the search replacing
        // the selection.
        list->SelectRows({0, 1});
        typeText(c.typed);
        EXPECT_EQ(list->Typing().Letters(), c.typed);
        EXPECT_EQ(list->ListIndex(), c.expected);
        EXPECT_EQ(list->SelCount(), 1);
        // The burst is still open although the row is already chosen: the search does not wait for
        // the typing to end.
        EXPECT_TRUE(list->Typing().Running());
        EXPECT_EQ(list->Keys.join(QString()), c.typed) << "every key reaches KeyDown";
    }
}

// Backspace ends the burst: the delete acts on the row typed, and the next
// letter starts a search of its own.
TEST_F(BaseListBoxTest, BackspaceSearchesWhatWasTypedThenDeletes)
{
    make({"Aa", "Ab", "B"});
    // Starts on a row other than the one typed, so that index 1 at the delete can come only from
    // the search.
    list->SetListIndex(2);
    typeText(QStringLiteral("ab"));
    type(Qt::Key_Backspace);
    EXPECT_EQ(list->Deletes, 1);
    EXPECT_EQ(list->IndexAtDelete, 1);
    EXPECT_FALSE(list->Typing().Running());
    EXPECT_TRUE(list->Typing().Letters().isEmpty());
    typeText(QStringLiteral("b"));
    EXPECT_EQ(list->ListIndex(), 2) << "B alone; ABB would choose Ab";
    EXPECT_EQ(list->Deletes, 1);
    // Backspace is passed to KeyDown as character 8, between the letters.
    EXPECT_EQ(list->Keys, (QStringList{"a", "b", QString(QChar(8)), "b"}));
}

TEST_F(BaseListBoxTest, ForwardDeleteDeletesAsBackspaceAndControlKeysEndTheBurst)
{
    make({"A", "B"});
    list->SetListIndex(0);
    typeText(QStringLiteral("b"));
    type(Qt::Key_Delete);
    EXPECT_EQ(list->Deletes, 1);
    EXPECT_EQ(list->IndexAtDelete, 1) << "the row typed is the one deleted";
    EXPECT_TRUE(list->Typing().Letters().isEmpty()) << "Delete is never typed text";
    EXPECT_FALSE(list->Typing().Running());
    typeText(QStringLiteral("a"));
    type(Qt::Key_Return);
    EXPECT_FALSE(list->Typing().Running());
    EXPECT_EQ(list->ListIndex(), 0) << "the letter before Return was searched";
    EXPECT_TRUE(list->Typing().Letters().isEmpty());
    list->SetListIndex(1);
    list->FindInitials(QString());
    EXPECT_EQ(list->ListIndex(), 0) << "nothing typed selects the first row";
}

// A press ends the burst too: no search comes after what the press chose.
TEST_F(BaseListBoxTest, APressEndsTheBurst)
{
    make({"A", "B"});
    list->SetListIndex(0);
    typeText(QStringLiteral("b"));
    ControlEvents::press(*list, 10, 10);
    EXPECT_EQ(list->MouseDowns, 1);
    EXPECT_EQ(list->ListIndex(), 1);
    EXPECT_TRUE(list->Typing().Letters().isEmpty());
    EXPECT_FALSE(list->Typing().Running());
}

// Typed search compares composed, case-folded beginnings, in the first column
// that shows.
TEST_F(BaseListBoxTest, TypedSearchFindsNamesWrittenInAnyFormAndCase)
{
    for (const TypedSearchCase &c : kTypedSearchCases) {
        SCOPED_TRACE(c.typed.toStdString());
        // The first column is hidden: the names are searched in the second.
        QStringList rows;
        // The hidden cell is the same in all rows, so a search that looked there could not tell
        // them apart.
        for (const QString &name : c.names)
            rows << QStringLiteral("Zulu|") + name;
        make(rows, 2, QStringLiteral("0,100"));
        list->FindInitials(c.typed);
        EXPECT_EQ(list->ListIndex(), c.names.indexOf(c.chosen));
    }
}

TEST_F(BaseListBoxTest, CombinationsWhoseTextIsAControlCharacterNeitherDeleteNorSearch)
{
    for (const ReportedKey &c : CombinationsWithText()) {
        SCOPED_TRACE(c.what);
        make({"A", "B"});
        list->SetListIndex(0);
        // The modifiers arrive with the event. The text alone could be taken for a delete or a
        // letter, so they have to be looked at first.
        ControlEvents::key(*list, c.qtKey, c.text, c.held);
        EXPECT_EQ(list->Deletes, 0);
        EXPECT_TRUE(list->Typing().Letters().isEmpty());
        EXPECT_FALSE(list->Typing().Running());
        EXPECT_EQ(list->ListIndex(), 0);
    }
}

TEST_F(BaseListBoxTest, ChangeIsReportedOnlyWhenTheSelectionChanged)
{
    make({"a", "b", "c", "d"});
    list->SetListIndex(1);
    EXPECT_EQ(list->Changes, 1);
    list->SetListIndex(1);
    EXPECT_EQ(list->Changes, 1);
    // Row 1 is still the first one selected, so the position is unchanged and the number of
    // selected rows, now 2, is what reveals the difference.
    list->SetSelected(3, true);
    EXPECT_EQ(list->Changes, 2) << "same first row, one more selected";
    list->ForceChange();
    EXPECT_EQ(list->Changes, 3);
    EXPECT_EQ(list->LastSelCount, 2);

    // Emptying the list is silent. It resets the remembered position to -1 but leaves the
    // remembered count at 2, so selecting the new row 0 afterwards is seen as a change.
    list->DeleteAllRows();
    EXPECT_EQ(list->Changes, 3);
    EXPECT_EQ(list->LastPosition, -1);
    EXPECT_EQ(list->LastSelCount, 2);
    list->AddRow(QStringLiteral("x"));
    list->SetListIndex(0);
    EXPECT_EQ(list->Changes, 4);
}

TEST_F(BaseListBoxTest, RemovingARowReselectsWithinTheList)
{
    make({"a", "b", "c"});
    list->SetListIndex(2);
    const int before = list->Changes;
    // The selected last row goes, so the selection moves to the row that is now last. The loss of
    // the old selection is not reported on its own.
    list->Remove(2);
    EXPECT_EQ(list->ListIndex(), 1) << "the new last row";
    EXPECT_EQ(list->Changes, before + 1) << "only the reselection is reported";
    EXPECT_FALSE(list->Removing);

    make({"only"});
    list->SetListIndex(0);
    list->Remove(0);
    EXPECT_EQ(list->ListIndex(), -1);
    EXPECT_EQ(list->ListCount(), 0);
}

TEST_F(BaseListBoxTest, HeadingClicksAreSwallowedAboveLine17)
{
    make({"a"});
    list->DisableHeader = true;
    // Both direct calls return true, the first because the heading swallows the press and the
    // second because TakePress is true. The counter is what tells them apart.
    EXPECT_TRUE(list->MouseDown(10, 16));
    EXPECT_EQ(list->MouseDowns, 0);
    EXPECT_TRUE(list->MouseDown(10, 17));
    EXPECT_EQ(list->MouseDowns, 1);
    ListEvents::press(*list, 10, 5);
    EXPECT_EQ(list->MouseDowns, 1) << "a real press on the heading";
    list->DisableHeader = false;
    ListEvents::press(*list, 10, 5);
    EXPECT_EQ(list->MouseDowns, 2);
}

TEST_F(BaseListBoxTest, ADoubleClickTellsWhichModifiersWereHeld)
{
    make({"a", "b"});
    list->TakePress = false;
    // Just below the heading, so the click lands on the first row.
    const int y = list->HeadingHeight() + 5;
    struct Case {
        Qt::KeyboardModifiers held;
        int expected;
    };
    // Meta counts only together with Alt: the pair gives 2, Alt alone 1, and Meta alone 0 like no
    // modifier.
    for (const Case &c : {Case{Qt::AltModifier | Qt::MetaModifier, 2}, Case{Qt::AltModifier, 1},
                          Case{Qt::MetaModifier, 0}, Case{Qt::NoModifier, 0}}) {
        list->DoubleClicks.clear();
        ListEvents::mouse(*list, QEvent::MouseButtonDblClick, 20, y, c.held);
        ASSERT_EQ(list->DoubleClicks.size(), 1u);
        EXPECT_EQ(list->DoubleClicks[0], c.expected);
    }
}

TEST_F(BaseListBoxTest, CopyJoinsTheSelectedFirstCellsWithLineFeeds)
{
    struct Case {
        QStringList rows;
        std::vector<int> selected;
        QString expected;
    };
    // A line feed goes in only once there is text before it. An empty cell in the middle therefore
    // leaves an empty line, a\n\nb, while one at the start leaves nothing and the result is b.
    const std::vector<Case> cases{
        {{"|x", "b"}, {0}, ""},
        {{"a", "", "b"}, {0, 1, 2}, "a\n\nb"},
        {{"a", "b", "c"}, {0, 2}, "a\nc"},
        {{"", "b", "c"}, {0, 1}, "b"},
        {{"a", "b"}, {}, ""},
    };
    for (const Case &c : cases) {
        make(c.rows, 2);
        for (int row : c.selected)
            list->SetSelected(row, true);
        // A marker text, so that an empty result shows the clipboard was overwritten even with
        // nothing selected.
        Clipboard().SetText(QStringLiteral("before"));
        EXPECT_TRUE(list->EditCopy_Action());
        EXPECT_EQ(Clipboard().Text(), c.expected) << c.rows.join(',').toStdString();
    }
    EXPECT_TRUE(list->EditClear_Action());
    EXPECT_EQ(list->Deletes, 1);
}

TEST_F(BaseListBoxTest, RowAndListTexts)
{
    make({"|b|c", "d|e|f", "g|h|i"}, 3, "50,0,*");
    // The empty first cell gets no separator, so the text starts at b. The last argument includes
    // hidden columns, here the middle one with width 0.
    EXPECT_EQ(list->GetRowText(0, QStringLiteral(","), true), QStringLiteral("b,c"));
    // Without a separator the cells are joined by tabs.
    EXPECT_EQ(list->GetRowText(1, {}, true), QStringLiteral("d\te\tf"));
    EXPECT_EQ(list->GetRowText(1, QStringLiteral(","), false), QStringLiteral("d,f"));
    EXPECT_EQ(list->GetRowText(-1, QStringLiteral(","), true), QString());

    list->SetListIndex(1);
    // With a single row selected the separator and the hidden column flag have no effect: visible
    // cells are joined by a tab, with no line feed at the end. From two rows on, both arguments
    // count and a line feed follows each row.
    EXPECT_EQ(list->GetListText(true, QStringLiteral(","), true), QStringLiteral("d\tf"));
    list->SetSelected(2, true);
    EXPECT_EQ(list->GetListText(true, QStringLiteral(","), true), QStringLiteral("d,e,f\ng,h,i\n"));
    EXPECT_EQ(list->GetListText(false, QStringLiteral(";"), false), QStringLiteral("c\nd;f\ng;i\n"));
    EXPECT_EQ(list->FindString(QStringLiteral("h"), 1), 2);
    // The column search respects case, unlike the search by typed letters.
    EXPECT_EQ(list->FindString(QStringLiteral("H"), 1), -1);
}
}
