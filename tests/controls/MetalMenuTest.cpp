/*
 * Drives a pop-up menu button through its public calls and through simulated presses, checking
 * item numbers, tags, the choice, the caption and the drawn looks. TestMenu records the events the
 * button raises, and the fixture's make adds items while the button opens, because there is no
 * menu to add to before that. A real pop-up waits for input, so the press tests install a
 * Responder that answers in its place, except one that closes the real pop-up from a timer.
 */
#include "controls/ControlFixtures.h"
#include "controls/MetalMenu.h"
#include "platform/core/Exceptions.h"
#include "platform/ui/Window.h"
#include "support/ControlEvents.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

using namespace ControlEvents;

namespace {
class TestMenu : public MetalMenu {
public:
    // A null callback gives an empty function, which Event_Open tests for before calling it.
    TestMenu(ControlHolder holder, std::function<void(TestMenu &)> open) : MetalMenu(holder), onOpen(std::move(open)) {}
    std::function<void(TestMenu &)> onOpen;
    // Returned from Event_Hit. False lets the button show the chosen text as its caption and check
    // the item; true keeps the caption and checks nothing.
    bool handleHits = false;
    // The idx of each hit in the order they arrived, so a test can tell a repeated or missing
    // event from a right final MenuIndex.
    std::vector<int> hits;
    std::vector<int> enables;
    int actions = 0;

protected:
    void Event_Open() override
    {
        if (onOpen)
            onOpen(*this);
    }
    bool Event_Hit(IndexedMenu &item) override
    {
        hits.push_back(item.idx);
        return handleHits;
    }
    void Event_EnableMenu(IndexedMenu &item) override { enables.push_back(item.idx); }
    void Event_Action() override { ++actions; }
};

// The pop-up responder is static, shared by all menus, so it is bound to a scope: the destructor
// clears it even when a test returns early. It installs an empty responder, not the earlier one,
// so two must not overlap.
struct Responder {
    explicit Responder(MenuItem::PopUpResponder r) { MenuItem::SetPopUpResponderForTesting(std::move(r)); }
    ~Responder() { MenuItem::SetPopUpResponderForTesting({}); }
};

struct MenuTest : ::testing::Test {
    // A member of the fixture, so it outlives the controls that a test body creates on it. Its
    // place at 300, 200 is the base of the screen positions expected below.
    Window window;
    void SetUp() override { window.Widget()->setGeometry(300, 200, 400, 300); }

    // Builds an opened button with one item per text; "-" becomes a separator. Tags are the
    // position times 100, and separators use up a position: in "Open", "-", "Reveal" the last tag
    // is 200.
    std::shared_ptr<TestMenu> make(std::initializer_list<const char *> items = {"Alpha", "Beta", "Gamma"},
                                   bool arrow = true)
    {
        std::vector<QString> texts;
        for (const char *t : items)
            texts.push_back(QString::fromUtf8(t));
        // Captures by value because the button keeps the callback in onOpen after make has
        // returned and its locals are gone.
        return RectControl::Make<TestMenu>(&window, [=](TestMenu &m) {
            m.SetBounds(10, 4, 48, 24);
            m.Skin = 3;
            m.DrawMenuArrow = arrow;
            for (std::size_t i = 0; i < texts.size(); ++i) {
                if (texts[i] == QStringLiteral("-"))
                    m.AddSeparator();
                else
                    m.AddItem(texts[i], Variant(int(i) * 100));
            }
        });
    }

    // Reads the number stored in each item instead of counting, so a number left stale by an
    // insertion or removal shows up as a gap or a duplicate.
    static std::vector<int> indices(const MetalMenu &m)
    {
        std::vector<int> result;
        for (int i = 0; i < m.ItemsCount(); ++i)
            result.push_back(std::dynamic_pointer_cast<IndexedMenu>(m.Menu->Item(i))->idx);
        return result;
    }
    static std::vector<bool> checks(const MetalMenu &m)
    {
        std::vector<bool> result;
        for (int i = 0; i < m.ItemsCount(); ++i)
            result.push_back(m.Menu->Item(i)->Checked());
        return result;
    }
};
}

TEST_F(MenuTest, OpeningMakesTheMenuWithTheArrowBeforeTheOwnerFillsIt)
{
    // Constructed without Make, so the opening event has not run and Menu is still null; that is
    // why AddItem throws.
    auto before = std::make_shared<TestMenu>(&window, nullptr);
    EXPECT_EQ(before->MenuIndex(), 0);
    EXPECT_EQ(before->Menu, nullptr);
    EXPECT_THROW(before->AddItem(QStringLiteral("x"), Variant()), NilObjectException);

    bool arrowAtOpen = false;
    auto menu = RectControl::Make<TestMenu>(&window, [&](TestMenu &m) {
        // Evaluated inside the opening callback, since afterwards it would be too late to see that
        // the menu existed and was still empty.
        arrowAtOpen = m.DrawMenuArrow && m.Menu && m.Menu->Count() == 0;
    });
    EXPECT_TRUE(arrowAtOpen);
    EXPECT_EQ(menu->RightBorderWidth, 16);
    EXPECT_EQ(make({}, false)->RightBorderWidth, 6);
}

TEST_F(MenuTest, ItemsAreNumberedByTheirPosition)
{
    auto menu = make({"Open", "-", "Reveal"});
    EXPECT_EQ(menu->ItemsCount(), 3);
    EXPECT_EQ(indices(*menu), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(menu->ItemText(1), QStringLiteral("-"));
    EXPECT_TRUE(menu->ItemTag(1).IsNull());

    menu->InsertItem(1, QStringLiteral("Inserted"), Variant(5));
    EXPECT_EQ(menu->ItemsCount(), 4);
    EXPECT_EQ(indices(*menu), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(menu->ItemText(1), QStringLiteral("Inserted"));
    EXPECT_EQ(menu->ItemTag(1), Variant(5));
    // An index equal to the count appends: with four items, 4 is accepted and becomes the new last
    // position.
    menu->InsertItem(4, QStringLiteral("Last"), Variant());
    EXPECT_EQ(menu->ItemText(4), QStringLiteral("Last"));
    // Outside 0 to the count: ignored.
    menu->InsertItem(9, QStringLiteral("x"), Variant());
    menu->InsertItem(-1, QStringLiteral("x"), Variant());
    EXPECT_EQ(menu->ItemsCount(), 5);

    // Removing the first item moves the others down and renumbers them, so "Inserted" goes from 1
    // to 0. Four items remain, which puts 5 out of range.
    menu->RemoveItem(0);
    EXPECT_EQ(menu->ItemsCount(), 4);
    EXPECT_EQ(indices(*menu), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(menu->ItemText(0), QStringLiteral("Inserted"));
    menu->RemoveItem(5);
    menu->RemoveItem(-1);
    EXPECT_EQ(menu->ItemsCount(), 4);
}

TEST_F(MenuTest, ReadsAndWritesPastTheEndAreIgnored)
{
    auto menu = make();
    menu->SetItemText(1, QStringLiteral("Beta 2"));
    menu->SetItemTag(1, Variant(QStringLiteral("b")));
    EXPECT_EQ(menu->ItemText(1), QStringLiteral("Beta 2"));
    EXPECT_EQ(menu->ItemTag(1), Variant(QStringLiteral("b")));
    // With three items, 3 is the first index past the end. Writes there do nothing, and reads give
    // an empty text or a null tag.
    menu->SetItemText(3, QStringLiteral("nothing"));
    menu->SetItemTag(-1, Variant(1));
    EXPECT_EQ(menu->ItemText(3), QString());
    EXPECT_EQ(menu->ItemText(-1), QString());
    EXPECT_TRUE(menu->ItemTag(3).IsNull());
}

TEST_F(MenuTest, TagScanFindsTheFirstItemWithTheTag)
{
    auto menu = make({"a", "b", "c", "d", "e"});
    menu->SetItemTag(2, Variant(QStringLiteral("same")));
    menu->SetItemTag(4, Variant(QStringLiteral("same")));
    // Items 2 and 4 share a tag and the lower index wins. Item 3 still has the 300 that make gave
    // it.
    EXPECT_EQ(menu->TagScan(Variant(QStringLiteral("same"))), 2);
    EXPECT_EQ(menu->TagScan(Variant(300)), 3);
    EXPECT_EQ(menu->TagScan(Variant(QStringLiteral("none"))), -1);
}

TEST_F(MenuTest, AnUnhandledChoiceBecomesTheCaptionAndTheCheckedItem)
{
    auto menu = make();
    menu->SetMenuIndex(2);
    EXPECT_EQ(menu->hits, std::vector<int>{2});
    EXPECT_EQ(menu->MenuIndex(), 2);
    EXPECT_EQ(menu->Caption(), QStringLiteral("Gamma"));
    EXPECT_EQ(menu->Text(), QStringLiteral("Gamma"));
    EXPECT_EQ(checks(*menu), (std::vector<bool>{false, false, true}));
    // Kept to show that a new caption replaces the button's picture and does not reuse the old
    // one.
    const PictureRef captioned = menu->Button;

    menu->SetMenuIndex(0);
    EXPECT_EQ(checks(*menu), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(menu->Caption(), QStringLiteral("Alpha"));
    EXPECT_NE(menu->Button, captioned);

    // An index that names no item chooses nothing.
    menu->SetMenuIndex(7);
    menu->SetMenuIndex(-1);
    EXPECT_EQ(menu->hits, (std::vector<int>{2, 0}));
    EXPECT_EQ(menu->MenuIndex(), 0);
}

TEST_F(MenuTest, AHandledChoiceKeepsCaptionAndOnlyClearsThePreviousCheck)
{
    auto menu = make();
    menu->SetMenuIndex(1);
    menu->handleHits = true;
    // Beta was checked by the unhandled choice before. This handled one moves MenuIndex to 2 and
    // unchecks Beta, but leaves Gamma unchecked and the caption as it was.
    menu->SetMenuIndex(2);
    EXPECT_EQ(menu->MenuIndex(), 2);
    EXPECT_EQ(menu->Caption(), QStringLiteral("Beta"));
    EXPECT_EQ(checks(*menu), (std::vector<bool>{false, false, false}));
}

TEST_F(MenuTest, RemovingTheChosenItemOrAllItemsLeavesNoChoice)
{
    auto menu = make();
    menu->SetMenuIndex(1);
    // The choice is kept as a number and does not follow its item: with Alpha gone, 1 now names
    // Gamma. Removing position 1 then takes the chosen one, which resets the index to -1 and
    // empties the text.
    menu->RemoveItem(0);
    EXPECT_EQ(menu->MenuIndex(), 1);
    menu->RemoveItem(1);
    EXPECT_EQ(menu->MenuIndex(), -1);
    EXPECT_EQ(menu->Text(), QString());

    auto other = make();
    other->SetMenuIndex(0);
    other->DeleteAllItems();
    EXPECT_EQ(other->ItemsCount(), 0);
    EXPECT_EQ(other->MenuIndex(), -1);
    EXPECT_EQ(other->Text(), QString());
    // Choosing again after the chosen item is gone checks no stale item.
    other->AddItem(QStringLiteral("New"), Variant());
    other->SetMenuIndex(0);
    EXPECT_EQ(checks(*other), std::vector<bool>{true});
}

TEST_F(MenuTest, APressPopsTheMenuUpBelowTheButtonAndDeliversTheChoice)
{
    auto menu = make();
    int x = 0, y = 0;
    QStringList listed;
    int stateWhileOpen = -1;
    // Stands in for the pop-up: it gets the menu and the screen position, and the item it returns
    // counts as the user's choice. The state is read here because it is back to 0 after the
    // release.
    Responder responder([&](MenuItem &m, int px, int py) {
        x = px;
        y = py;
        for (int i = 0; i < m.Count(); ++i)
            listed << m.Item(i)->Text();
        stateWhileOpen = menu->state;
        return m.Item(1);
    });
    press(*menu, 20, 12);
    // The position comes from the button's edges, not the press point: 300 + 10 across, and 200 +
    // 4 + 24 = 228 down plus a gap of 6.
    EXPECT_EQ(x, 310);
    EXPECT_EQ(y, 234);
    EXPECT_EQ(listed, (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")}));
    EXPECT_EQ(stateWhileOpen, 2);
    EXPECT_EQ(menu->enables, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(menu->hits, std::vector<int>{1});
    EXPECT_EQ(menu->MenuIndex(), 1);
    EXPECT_EQ(menu->Caption(), QStringLiteral("Beta"));
    // The choice was already delivered during the press; the release only resets the state and
    // raises the single action.
    release(*menu, 20, 12);
    EXPECT_EQ(menu->state, 0);
    EXPECT_EQ(menu->actions, 1);
}

TEST_F(MenuTest, ADisabledButtonDoesNotPopItsMenuUp)
{
    auto menu = make();
    menu->SetEnabled(false);
    int popUps = 0;
    // Would choose Beta if it were called, so a pop-up that slips through also shows in hits and
    // MenuIndex.
    Responder responder([&](MenuItem &m, int, int) {
        ++popUps;
        return m.Item(1);
    });
    press(*menu, 20, 12);
    release(*menu, 20, 12);
    EXPECT_EQ(popUps, 0);
    EXPECT_TRUE(menu->hits.empty());
    EXPECT_EQ(menu->MenuIndex(), 0);
    EXPECT_EQ(menu->state, 0);
    EXPECT_EQ(menu->actions, 0);
}

TEST_F(MenuTest, ClosingTheRealPopUpChoosesNothing)
{
    auto menu = make();
    QStringList shown;
    // Must be queued before the press, which runs the pop-up's own event loop; the timer fires
    // inside that loop and closes it. If no pop-up is active, shown stays empty and the test
    // fails.
    QTimer::singleShot(0, [&] {
        if (QWidget *popup = QApplication::activePopupWidget()) {
            for (QAction *action : popup->actions())
                shown << action->text();
            popup->close();
        }
    });
    press(*menu, 20, 12);
    release(*menu, 20, 12);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")}));
    EXPECT_TRUE(menu->hits.empty());
    EXPECT_EQ(menu->MenuIndex(), 0);
    EXPECT_EQ(menu->state, 0);
}

TEST_F(MenuTest, TheLooksOfTheMenuButton)
{
    Sheet sheet;
    auto gear = make({"Open", "-", "Reveal"}, false);
    gear->SetIcon(ControlFixtures::RoundIcon(16, 0x505050));
    sheet.Add(QStringLiteral("gear normal"), snapshot(*gear));
    gear->enable(false);
    sheet.Add(QStringLiteral("gear disabled"), snapshot(*gear));

    auto selector = RectControl::Make<TestMenu>(&window, [](TestMenu &m) {
        m.SetBounds(10, 40, 110, 24);
        m.Skin = 3;
        m.AddItem(QStringLiteral("Name"), Variant());
        m.AddItem(QStringLiteral("Date Modified"), Variant());
    });
    selector->SetMenuIndex(1);
    const QImage chosen = snapshot(*selector);
    sheet.Add(QStringLiteral("selector chosen"), chosen);
    // Returns no item, so the press changes neither choice nor caption and the snapshots differ
    // only by the button's look. The pressed one has to be taken before the release.
    Responder responder([](MenuItem &, int, int) { return MenuItemRef(); });
    press(*selector, 50, 12);
    const QImage pressed = snapshot(*selector);
    sheet.Add(QStringLiteral("selector pressed"), pressed);
    release(*selector, 50, 12);
    selector->enable(false);
    const QImage disabled = snapshot(*selector);
    sheet.Add(QStringLiteral("selector disabled"), disabled);
    // Asks only for a clear difference, more than 100 pixels, so small changes in drawing do not
    // break the test.
    EXPECT_GT(ControlFixtures::DifferingPixels(chosen, pressed), 100);
    EXPECT_GT(ControlFixtures::DifferingPixels(chosen, disabled), 100);
    sheet.WriteIfAsked(QStringLiteral("MetalMenu"));
}
