/*
 * Runs one pass through the Edit menu with a focused list in a window. EnableMenuItems is called
 * without and then with a selected row, after which the two commands are handled by name and their
 * effects read from the clipboard and from the list's counters.
 */
#include "ListTestSupport.h"

#include "platform/ui/Application.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/MenuBar.h"
#include "platform/ui/Window.h"
#include "support/EventWaiting.h"
#include "views/list/BaseListBox.h"

#include <gtest/gtest.h>

namespace {
class DeletingList : public BaseListBox {
public:
    using BaseListBox::BaseListBox;
    int Deletes = 0;
    int Enablings = 0;

protected:
    void Event_Delete() override { ++Deletes; }
    void Event_EnableMenuItems() override { ++Enablings; }
};

MenuItemRef item(const char *name, const char *caption)
{
    MenuItemRef i = MenuItem::Create(QLatin1String(caption));
    i->Name = QLatin1String(name);
    // Automatic enabling is off, so the enabled state seen in the test is the one set during
    // EnableMenuItems.
    i->AutoEnable = false;
    return i;
}

// With the focus in the list, Copy and Clear of the Edit menu are the list's
// and are enabled while a row is selected.
TEST(ListMenusTest, CopyAndClearFollowTheFocusedListsSelection)
{
    Application app;
    auto bar = std::make_shared<MenuBar>();
    MenuItemRef edit = MenuItem::Create(QStringLiteral("Edit"));
    MenuItemRef copy = item("EditCopy", "Copy"), clear = item("EditClear", "Clear");
    edit->Append(copy);
    edit->Append(clear);
    bar->Append(edit);
    app.SetMenuBar(bar, QStringLiteral("Shadebox"));

    auto window = Window::Make<Window>();
    window->Show();
    auto list = RectControl::Make<DeletingList>(window.get());
    list->SetBounds(0, 0, 200, 150);
    list->AddRow(QStringLiteral("first"));
    list->AddRow(QStringLiteral("second"));
    list->SetFocus();
    // Focus arrives through the event loop, so the test waits up to two seconds for it. Without
    // the focus the menu commands would not go to this list, and the later checks would mean
    // nothing.
    ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == &list->Widget(); }, 2000));

    bar->EnableMenuItems();
    EXPECT_FALSE(copy->Enabled());
    EXPECT_FALSE(clear->Enabled());
    EXPECT_EQ(list->Enablings, 1);

    list->SetListIndex(1);
    // A new selection is checked only after another pass, because the items get their state when
    // EnableMenuItems runs.
    bar->EnableMenuItems();
    EXPECT_TRUE(copy->Enabled());
    EXPECT_TRUE(clear->Enabled());

    EXPECT_TRUE(bar->HandleCommand(QStringLiteral("EditCopy")));
    EXPECT_EQ(Clipboard().Text(), QStringLiteral("second"));
    EXPECT_TRUE(bar->HandleCommand(QStringLiteral("EditClear")));
    // Clear is passed on as Event_Delete, which this class merely counts.
    EXPECT_EQ(list->Deletes, 1);
    window->Close();
}
}
