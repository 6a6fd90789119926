/*
 * Checks how a container is asked for its contextual menu and told what was chosen. A click sent
 * to a widget reaches the container, which builds its menu; a responder installed for the test
 * picks an item in place of the user, and the container's action runs with it. The test container
 * writes each step into one list of strings, and the tests compare that list, so both the order
 * and the coordinates count.
 */
#include "support/ControlEvents.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/ContainerControl.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/PagePanel.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QRect>
#include <QStringList>

#include <gtest/gtest.h>

namespace {
// A container whose contextual menu holds "Reveal" and "Remove" (none when
// told to refuse), noting its events.
class MenuContainer : public ContainerControl {
public:
    using ContainerControl::ContainerControl;
    bool offer = true;
    QStringList events;

protected:
    void Resized() override { events << QStringLiteral("resized %1x%2").arg(Width()).arg(Height()); }
    bool ConstructContextualMenu(MenuItem &base, int x, int y) override
    {
        // Noted before the refusal, so that a refused menu still shows that the container was
        // asked.
        events << QStringLiteral("menu at %1,%2").arg(x).arg(y);
        if (!offer)
            return false;
        for (const char *name : {"Reveal", "Remove"}) {
            auto item = MenuItem::Create(QString::fromLatin1(name));
            // The responder looks items up by Name and the action notes Name, so the text given to
            // Create is not enough.
            item->Name = QString::fromLatin1(name);
            base.Append(item);
        }
        return true;
    }
    bool ContextualMenuAction(MenuItem &hitItem) override
    {
        events << QStringLiteral("chose ") + hitItem.Name;
        return true;
    }
};

// Answers pop-up menus with the item of the given name, for as long as the object lives. If no
// item bears the name it returns null, which stands for a menu closed without a choice. The
// responder holds this object's address, so the object must stay where it was made.
struct ChooseFromPopUp {
    QString choice;
    explicit ChooseFromPopUp(QString name) : choice(std::move(name))
    {
        MenuItem::SetPopUpResponderForTesting([this](MenuItem &menu, int, int) -> MenuItemRef {
            for (int i = 0; i < menu.Count(); ++i)
                if (menu.Item(i)->Name == choice)
                    return menu.Item(i);
            return nullptr;
        });
    }
    ~ChooseFromPopUp() { MenuItem::SetPopUpResponderForTesting({}); }
};

// A right click as the window system reports it, at a point of the control.
bool contextClick(RectControl &control, int x, int y)
{
    QWidget &widget = control.Widget();
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(x, y), widget.mapToGlobal(QPoint(x, y)));
    QApplication::sendEvent(&widget, &event);
    // sendEvent returns after delivery, so the result is known here: accepted means that a control
    // took the click.
    return event.isAccepted();
}

class ContainerControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.SetBounds(QRect(100, 80, 300, 300));
        outer = RectControl::Make<MenuContainer>(&window);
        outer->SetBounds(0, 0, 300, 300);
        inner = RectControl::Make<Canvas>(outer.get());
        inner->SetBounds(50, 50, 100, 100);
        // Giving the container its bounds may already have noted a resize; the tests start from an
        // empty list.
        outer->events.clear();
    }

    // Members are destroyed in reverse order, so the window goes last, after the references to
    // what it holds.
    Window window;
    std::shared_ptr<MenuContainer> outer;
    std::shared_ptr<Canvas> inner;
};
}

TEST_F(ContainerControlTest, AContextualClickThatNoControlTookShowsTheContainersMenu)
{
    ChooseFromPopUp choose(QStringLiteral("Remove"));
    // Over a control that lets it through, and over the container itself.
    EXPECT_TRUE(contextClick(*inner, 10, 20));
    EXPECT_TRUE(contextClick(*outer, 5, 6));
    // The inner control stands at (50, 50), so its point (10, 20) reaches the container as (60,
    // 70). The second click needs no conversion.
    EXPECT_EQ(outer->events, (QStringList{"menu at 60,70", "chose Remove", "menu at 5,6", "chose Remove"}));
}

TEST_F(ContainerControlTest, MetaWithTheLeftButtonIsAContextualClickAndAPlainClickIsNot)
{
    ChooseFromPopUp choose(QStringLiteral("Reveal"));
    ControlEvents::sendMouse(*outer, QEvent::MouseButtonPress, 5, 6);
    EXPECT_TRUE(outer->events.isEmpty());
    ControlEvents::sendMouse(*outer, QEvent::MouseButtonPress, 5, 6, Qt::LeftButton, Qt::MetaModifier);
    EXPECT_EQ(outer->events, (QStringList{"menu at 5,6", "chose Reveal"}));
}

TEST_F(ContainerControlTest, ARefusedOrUnchosenMenuRunsNoAction)
{
    {
        // Neither item is called "Other", so nothing is chosen; the click still counts as taken,
        // because a menu was offered.
        ChooseFromPopUp nothing(QStringLiteral("Other"));
        EXPECT_TRUE(contextClick(*outer, 5, 6));
    }
    outer->offer = false;
    EXPECT_FALSE(contextClick(*outer, 7, 8));   // passed on to what holds the container
    EXPECT_EQ(outer->events, (QStringList{"menu at 5,6", "menu at 7,8"}));
}

TEST_F(ContainerControlTest, AContainerOnAPageLearnsOfItsResizingAndOfTheClicksOnIt)
{
    auto panel = RectControl::Make<PagePanel>(&window, 2);
    panel->SetBounds(0, 0, 200, 200);
    auto onPage = RectControl::Make<MenuContainer>(panel->Page(1));
    onPage->SetBounds(0, 0, 120, 90);
    panel->SetValue(1);
    window.Show();
    // Lets pending resize events arrive before the list is looked at.
    QApplication::processEvents();
    ASSERT_FALSE(onPage->events.isEmpty());
    // Only the last entry is compared, as showing the page may bring resizes on the way to the
    // final size.
    EXPECT_EQ(onPage->events.last(), QStringLiteral("resized 120x90"));
    ChooseFromPopUp choose(QStringLiteral("Reveal"));
    EXPECT_TRUE(contextClick(*onPage, 3, 4));
    EXPECT_EQ(onPage->events.filter("chose"), QStringList{"chose Reveal"});
}
