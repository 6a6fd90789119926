/*
 * Checks that an indexed menu item passes both its enabling and its choice on to a target shared
 * by several items. RecordingTarget keeps the items it is called with, choose opens a menu and
 * answers it without a user, and ProbeItem calls the item directly with no menu around it. Opening
 * asks the target to enable first, so a refused item cannot be chosen afterwards.
 */
#include "base/IndexedMenu.h"
#include "base/MenuTarget.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Guard.h"

#include <QAction>
#include <QStringList>
#include "support/CaughtFailures.h"

#include <gtest/gtest.h>

namespace {
class RecordingTarget : public MenuTarget {
public:
    std::vector<IndexedMenu *> hits;
    std::vector<IndexedMenu *> enables;
    void MenuHit(IndexedMenu &item) override { hits.push_back(&item); }
    void EnableMenu(IndexedMenu &item) override
    {
        enables.push_back(&item);
        // Index 1 is the one index refused, so a test decides through the indices it hands out
        // whether an item ends up disabled.
        item.SetEnabled(item.idx != 1);
    }
};

// Opens the menu and chooses the item at index, as a user would.
MenuItemRef choose(MenuItem &menu, int index)
{
    // The responder is static and has to be set before PopUp asks it; it picks by position in the
    // menu, not by idx.
    MenuItem::SetPopUpResponderForTesting([index](MenuItem &m, int, int) { return m.Item(index); });
    MenuItemRef chosen = menu.PopUp(0, 0);
    // Cleared again so that this index does not answer a pop-up opened by a later test.
    MenuItem::SetPopUpResponderForTesting({});
    return chosen;
}

// Items whose Action answer can be read.
class ProbeItem : public IndexedMenu {
public:
    using IndexedMenu::IndexedMenu;
    bool Choose() { return Action(); }
};
}

TEST(IndexedMenuTest, ChoosingTellsTheTargetOnceWithTheItemAndAnswersFalse)
{
    auto target = std::make_shared<RecordingTarget>();
    auto probe = std::make_shared<ProbeItem>(target, 4);
    EXPECT_EQ(probe->idx, 4);
    EXPECT_FALSE(probe->Choose());
    ASSERT_EQ(target->hits.size(), 1u);
    EXPECT_EQ(target->hits[0], probe.get());
}

TEST(IndexedMenuTest, ItemsOfOneTargetAreToldApartAndEnabledByIt)
{
    auto target = std::make_shared<RecordingTarget>();
    auto menu = MenuItem::Create();
    for (int i = 0; i < 3; ++i) {
        auto item = IndexedMenu::Create(target, i * 10);
        item->SetText(QStringLiteral("Item %1").arg(i));
        menu->Append(item);
    }
    // The target disables the item whose index is 1; none here, so all stay.
    MenuItemRef chosen = choose(*menu, 2);
    ASSERT_EQ(target->enables.size(), 3u);
    ASSERT_EQ(target->hits.size(), 1u);
    EXPECT_EQ(target->hits[0], chosen.get());
    // Position 2 carries index 2 * 10 = 20, so mixing up position and index would show here.
    EXPECT_EQ(target->hits[0]->idx, 20);
    EXPECT_EQ(target->hits[0]->Text(), QStringLiteral("Item 2"));
}

TEST(IndexedMenuTest, AnItemTheTargetDisabledCannotBeChosen)
{
    auto target = std::make_shared<RecordingTarget>();
    auto menu = MenuItem::Create();
    menu->Append(IndexedMenu::Create(target, 0));
    menu->Append(IndexedMenu::Create(target, 1));
    EXPECT_EQ(choose(*menu, 1), nullptr);
    EXPECT_TRUE(target->hits.empty());
    EXPECT_FALSE(menu->Item(1)->Enabled());
}

TEST(IndexedMenuTest, AnItemWithoutATargetFailsWithNilObject)
{
    CaughtFailures failures;
    auto target = std::make_shared<RecordingTarget>();
    auto menu = MenuItem::Create();
    menu->Append(IndexedMenu::Create(target, 0));
    // Drops the last reference to the target; the failures expected below rest on the item not
    // keeping it alive.
    target.reset();
    choose(*menu, 0);
    const QStringList caught = failures.types;
    // Once while enabling, once while choosing.
    EXPECT_EQ(caught, (QStringList{QStringLiteral("NilObjectException"), QStringLiteral("NilObjectException")}));

    auto orphan = std::make_shared<ProbeItem>(nullptr, 0);
    EXPECT_THROW(orphan->Choose(), NilObjectException);
}
