/*
 * Checks menus and their items against the Qt objects behind them: the order and parent of items,
 * the properties of their actions, the choice made in a pop-up, separators and mnemonics. In most
 * pop-up tests a responder takes the user's place and names the item chosen, and CountingItem
 * notes which of its overrides PopUp called. Two tests open the real menu instead; they queue a
 * zero timer before PopUp, because PopUp does not return until the menu is closed.
 */
#include "platform/core/Exceptions.h"
#include "platform/ui/MenuBar.h"
#include "platform/ui/MenuItem.h"
#include "platform/core/Guard.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include "support/CaughtFailures.h"

#include <gtest/gtest.h>

namespace {
// A menu item that counts how often it is asked to enable itself and how often it is chosen. A
// test can also give it work to do in its action, or make that action fail.
class CountingItem : public MenuItem {
public:
    using MenuItem::MenuItem;
    int actions = 0;
    int enables = 0;
    bool fail = false;
    std::function<void()> onAction;

protected:
    bool Action() override
    {
        ++actions;
        // The hook runs before the failure is thrown, so one action can first change its menu and
        // then fail.
        if (onAction)
            onAction();
        if (fail)
            throw TypeMismatchException();
        return true;
    }
    void EnableMenu() override { ++enables; }
};

std::shared_ptr<CountingItem> item(const QString &text)
{
    return std::make_shared<CountingItem>(text);
}

// Installs a pop-up responder for one scope. The destructor puts back an empty one, also when an
// ASSERT leaves the test early, so no later PopUp calls a lambda whose captured locals are gone.
// Declare it after the variables it captures.
struct Responder {
    explicit Responder(MenuItem::PopUpResponder r) { MenuItem::SetPopUpResponderForTesting(std::move(r)); }
    ~Responder() { MenuItem::SetPopUpResponderForTesting({}); }
};
}

TEST(MenuItemTest, HoldsItsItemsInOrder)
{
    auto menu = MenuItem::Create();
    auto a = item("A"), b = item("B"), c = item("C");
    menu->Append(a);
    menu->Append(c);
    // Positions count from zero: inserting at 1 puts b between a and c.
    menu->Insert(1, b);
    ASSERT_EQ(menu->Count(), 3);
    EXPECT_EQ(menu->Item(0), a);
    EXPECT_EQ(menu->Item(1), b);
    EXPECT_EQ(menu->Item(2), c);
    EXPECT_EQ(b->Parent(), menu.get());
    // An index past the end or below zero gives null and does not throw.
    EXPECT_EQ(menu->Item(3), nullptr);
    EXPECT_EQ(menu->Item(-1), nullptr);
    EXPECT_EQ(menu->QtMenu().actions(), (QList<QAction *>{&a->QtAction(), &b->QtAction(), &c->QtAction()}));

    // Closing an item takes it out of its menu, which leaves a and c.
    b->Close();
    EXPECT_EQ(b->Parent(), nullptr);
    // Removing at 7, beyond the two items left, changes nothing. Removing at 0 then takes a, and c
    // moves up to the first place.
    menu->Remove(7);
    menu->Remove(0);
    ASSERT_EQ(menu->Count(), 1);
    EXPECT_EQ(menu->Item(0), c);
    EXPECT_EQ(menu->QtMenu().actions(), QList<QAction *>{&c->QtAction()});

    // An item moves when another menu takes it.
    auto other = MenuItem::Create();
    other->Append(c);
    EXPECT_EQ(menu->Count(), 0);
    EXPECT_EQ(c->Parent(), other.get());
}

TEST(MenuItemTest, PropertiesReachTheQtAction)
{
    auto it = item("Hide");
    it->Name = QStringLiteral("MenuHideItem");
    it->Tag = Variant(7);
    it->SetEnabled(false);
    it->SetChecked(true);
    it->SetKeyboardShortcut(QStringLiteral("Cmd+Shift+H"));
    EXPECT_EQ(it->QtAction().text(), QStringLiteral("Hide"));
    EXPECT_FALSE(it->QtAction().isEnabled());
    EXPECT_TRUE(it->QtAction().isChecked());
    // Cmd becomes Qt's CTRL; further down, Control becomes META and Option becomes ALT.
    // KeyboardShortcut() still gives back the text as it was set, not Qt's form of it.
    EXPECT_EQ(it->QtAction().shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_H));
    EXPECT_EQ(it->KeyboardShortcut(), QStringLiteral("Cmd+Shift+H"));
    it->SetKeyboardShortcut(QStringLiteral("Cmd+,"));
    EXPECT_EQ(it->QtAction().shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Comma));
    it->SetKeyboardShortcut(QStringLiteral("Option+Control+1"));
    EXPECT_EQ(it->QtAction().shortcut(), QKeySequence(Qt::ALT | Qt::META | Qt::Key_1));
    it->SetChecked(false);
    EXPECT_FALSE(it->QtAction().isChecked());

    // The caption "-" is what makes an item a separator, so giving it another text turns it back
    // into an ordinary item.
    auto separator = item("-");
    EXPECT_TRUE(separator->QtAction().isSeparator());
    separator->SetText(QStringLiteral("Back"));
    EXPECT_FALSE(separator->QtAction().isSeparator());
}

TEST(MenuItemTest, PopUpAsksEachItemToEnableItselfAndDeliversTheChoice)
{
    auto menu = MenuItem::Create();
    auto a = item("A"), b = item("B");
    // Checked from the start, so that a toggle by Qt when the item is chosen would show up below
    // as a missing check mark.
    b->SetChecked(true);
    menu->Append(a);
    menu->Append(b);
    int seenX = 0, seenY = 0;
    Responder responder([&](MenuItem &m, int x, int y) {
        EXPECT_EQ(&m, menu.get());
        seenX = x;
        seenY = y;
        return m.Item(1);
    });
    // PopUp both runs the action of the chosen item and returns that item. Both items are asked to
    // enable themselves once, but a, which was not chosen, gets no action.
    EXPECT_EQ(menu->PopUp(310, 234), b);
    EXPECT_EQ(seenX, 310);
    EXPECT_EQ(seenY, 234);
    EXPECT_EQ(a->enables, 1);
    EXPECT_EQ(b->enables, 1);
    EXPECT_EQ(a->actions, 0);
    EXPECT_EQ(b->actions, 1);
    // Qt does not flip the check mark behind the program's back.
    EXPECT_TRUE(b->Checked());
    EXPECT_TRUE(b->QtAction().isChecked());
}

TEST(MenuItemTest, ADisabledItemOrNoChoiceDeliversNothing)
{
    auto menu = MenuItem::Create();
    auto a = item("A");
    a->SetEnabled(false);
    menu->Append(a);
    {
        // The responder names the disabled item, and EnableMenu in CountingItem does not enable
        // it, so PopUp must drop the choice and return null.
        Responder responder([](MenuItem &m, int, int) { return m.Item(0); });
        EXPECT_EQ(menu->PopUp(0, 0), nullptr);
    }
    {
        // An empty reference stands for a menu closed without a choice.
        Responder responder([](MenuItem &, int, int) { return MenuItemRef(); });
        EXPECT_EQ(menu->PopUp(0, 0), nullptr);
    }
    EXPECT_EQ(a->actions, 0);
}

TEST(MenuItemTest, AFailingActionIsReportedAndAnItemMayRemoveItselfWhileChosen)
{
    // Collects the type names of failures that were reported. The exception does not come out of
    // PopUp, so this is where the test sees it.
    CaughtFailures failures;
    auto menu = MenuItem::Create();
    menu->Append(item("A"));
    auto a = std::static_pointer_cast<CountingItem>(menu->Item(0));
    a->fail = true;
    a->onAction = [&] { menu->Remove(0); };
    std::weak_ptr<CountingItem> watch = a;
    // Gives up the test's own reference. Once the action has removed the item from the menu, the
    // reference handed back by the responder is what keeps it alive until the action ends; the
    // weak pointer shows that nothing holds it afterwards.
    a.reset();
    Responder responder([](MenuItem &m, int, int) { return m.Item(0); });
    menu->PopUp(0, 0);
    const QStringList caught = failures.types;
    EXPECT_EQ(caught, QStringList{QStringLiteral("TypeMismatchException")});
    EXPECT_EQ(menu->Count(), 0);
    EXPECT_TRUE(watch.expired());
}

TEST(MenuItemTest, TheRealPopUpShowsTheItemsAndReturnsNilWhenClosed)
{
    auto menu = MenuItem::Create();
    auto a = item("A"), b = item("B");
    menu->Append(a);
    menu->Append(b);
    QStringList shown;
    bool wasEnabled = false;
    // Queued now, but run by the event loop of the open pop-up. It must close the menu, or PopUp
    // would not return.
    QTimer::singleShot(0, [&] {
        if (QWidget *popup = QApplication::activePopupWidget()) {
            for (QAction *action : popup->actions())
                shown << action->text();
            // Read while the menu is still open, which shows that the item was asked to enable
            // itself before the user could choose.
            wasEnabled = a->enables == 1;
            popup->close();
        }
    });
    EXPECT_EQ(menu->PopUp(40, 50), nullptr);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_TRUE(wasEnabled);
    EXPECT_EQ(a->actions + b->actions, 0);
}

TEST(MenuItemTest, TheRealPopUpReturnsTheTriggeredItem)
{
    auto menu = MenuItem::Create();
    auto a = item("A"), b = item("B");
    menu->Append(a);
    menu->Append(b);
    QTimer::singleShot(0, [&] {
        if (auto *popup = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            // Makes b the current entry and presses Return, as a user at the keyboard would.
            // sendEvent delivers at once, so the event may live on the stack.
            popup->setActiveAction(&b->QtAction());
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(popup, &enter);
        }
    });
    EXPECT_EQ(menu->PopUp(40, 50), b);
    EXPECT_EQ(b->actions, 1);
}

// A separator is drawn as the plain line Qt draws for its own, with no caption
// beside it, whatever the style.
TEST(MenuItemTest, ASeparatorLooksLikeQtsOwn)
{
    auto menu = MenuItem::Create();
    for (const char *caption : {"Open", "-", "Close"})
        menu->Append(item(caption));
    QMenu reference;
    reference.addAction(QStringLiteral("Open"));
    reference.addSeparator();
    reference.addAction(QStringLiteral("Close"));

    QMenu &ours = menu->QtMenu();
    ASSERT_EQ(ours.sizeHint(), reference.sizeHint());
    // Neither menu is ever shown, so both are given their preferred size by hand before they are
    // drawn into images.
    ours.resize(ours.sizeHint());
    reference.resize(reference.sizeHint());
    EXPECT_EQ(ours.grab().toImage(), reference.grab().toImage());
    EXPECT_EQ(menu->Item(1)->Text(), QStringLiteral("-"));
}

TEST(MenuItemTest, AMnemonicMarksItsLetterInTheCaptionAndAnAmpersandShowsAsItself)
{
    // The letter is matched without regard to case and its first place is marked: 'r' marks Rock
    // and not Roll. An ampersand of the caption is doubled, because Qt takes a single one as the
    // mark. Text() keeps the plain caption throughout.
    const struct {
        const char *caption;
        QChar letter;
        const char *shown;
    } cases[] = {
        {"File", QLatin1Char('f'), "&File"},
        {"Shadebox", QLatin1Char('B'), "Shade&box"},
        {"Rock & Roll", QLatin1Char('r'), "&Rock && Roll"},
        {"A & B", QLatin1Char('b'), "A && &B"},
        {"Salt & Pepper", QChar(), "Salt && Pepper"},
        {"Edit", QLatin1Char('x'), "Edit"},   // not in the caption: none shows
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caption);
        auto it = item(QString::fromUtf8(c.caption));
        it->SetMnemonic(c.letter);
        EXPECT_EQ(it->QtAction().text(), QLatin1String(c.shown));
        EXPECT_EQ(it->Text(), QString::fromUtf8(c.caption));
    }
    // A new caption keeps the letter where it has it.
    auto it = item(QStringLiteral("Edit"));
    it->SetMnemonic(QLatin1Char('d'));
    it->SetText(QStringLiteral("Undo"));
    EXPECT_EQ(it->QtAction().text(), QStringLiteral("Un&do"));
}

TEST(MenuItemTest, EachMenuOfABarTakesTheFirstLetterOfItsTitleThatNoMenuBeforeItTook)
{
    // A letter counts as taken in either case. In the second bar Fichier takes F, so Fenêtre falls
    // to e and Format to o; Aide takes A, and Affichage passes over a and both f's to reach i.
    // Digits count too, as "1 2" shows.
    const struct {
        std::vector<const char *> titles;
        std::vector<const char *> shown;
    } bars[] = {
        {{"Shadebox", "File", "Edit", "View", "Window", "Help"},
         {"&Shadebox", "&File", "&Edit", "&View", "&Window", "&Help"}},
        {{"Fichier", "Fenêtre", "Format", "Aide", "Affichage"},
         {"&Fichier", "F&enêtre", "F&ormat", "&Aide", "Aff&ichage"}},
        {{"A & B", "Ab", "1 2"}, {"&A && B", "A&b", "&1 2"}},
        {{"X", "x", "Y"}, {"&X", "x", "&Y"}},   // no letter left: none shows
    };
    for (const auto &b : bars) {
        SCOPED_TRACE(b.titles.front());
        // A new bar for every case, so no letter is taken at the start.
        MenuBar bar;
        for (const char *title : b.titles) {
            auto menu = MenuItem::Create(QString::fromUtf8(title));
            MenuBar::MakeSubmenu(*menu);
            bar.Append(menu);
        }
        QMenuBar qtBar;
        bar.AddMenusTo(qtBar);
        QStringList shown;
        for (QAction *action : qtBar.actions())
            shown << action->text();
        QStringList expected;
        for (const char *text : b.shown)
            expected << QString::fromUtf8(text);
        EXPECT_EQ(shown, expected);
    }
}
