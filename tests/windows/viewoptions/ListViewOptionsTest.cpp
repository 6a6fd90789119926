/*
 * Checks the list view's options pane against a real list that logs each rebuild. InitWith ties a
 * pane to a list and loads the controls from it, and from then on a choice in the pane is written
 * to that list. The log shows both directions: it must stay empty while the pane loads and gain
 * one entry for each choice. The last test carries a chosen size through a second pane and through
 * a saved dictionary.
 */
#include "ViewOptionsFixture.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/StaticText.h"
#include "windows/viewoptions/ListViewOptions.h"

#include <gtest/gtest.h>

using namespace ViewOptionsFixture;

namespace {
// The pane starts unbound on purpose; a test that needs the link calls InitWith itself, after
// preparing the list.
class ListPaneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        list = RectControl::Make<OptionsList>();
        list->SetBounds(0, 0, 300, 300);
        pane = RectControl::Make<ListViewOptions>();
    }

    std::shared_ptr<OptionsList> list;
    std::shared_ptr<ListViewOptions> pane;
};
}

TEST_F(ListPaneTest, IsMadeWithItsFolderPicturesAndTheColumnsLabelHidden)
{
    ASSERT_TRUE(pane->SmallIcon);
    ASSERT_TRUE(pane->BigIcon);
    EXPECT_EQ(QSize(pane->SmallIcon->Width(), pane->SmallIcon->Height()), QSize(16, 16));
    EXPECT_EQ(QSize(pane->BigIcon->Width(), pane->BigIcon->Height()), QSize(32, 32));
    EXPECT_FALSE(pane->ShowColumnsLabel->Visible());
    EXPECT_EQ(pane->ShowColumnsLabel->Text(), "Show Columns:");
    EXPECT_FALSE(pane->SmallIconRadio->Value());
    EXPECT_FALSE(pane->BigIconRadio->Value());
    EXPECT_EQ(pane->TextSizePopup->ListIndex(), 0);

    // Unbound, a choice writes to no list.
    pane->SmallIconRadio->Push();
    pane->TextSizePopup->SetListIndex(5);
    EXPECT_TRUE(list->log.isEmpty());
}

TEST_F(ListPaneTest, BindingLoadsTheRowIconsAndTheDrawnTextSizeWithoutWriting)
{
    // The row is the size less 10: 13 is row 3 and 16 is row 6. A custom size other than 0 goes
    // before the laid-out one, so 13 with 11 gives row 1. Size 20 has no row, and the popup shows
    // no selection (-1).
    struct Case {
        const char *name;
        bool big;
        int textSize, customSize;
        bool bigSelected;
        int row;
    } cases[] = {
        {"big icons, laid-out size", true, 13, 0, true, 3}, {"small icons", false, 13, 0, false, 3},
        {"a chosen size", false, 16, 0, false, 6},          {"a custom size wins", true, 13, 11, true, 1},
        {"a size without a row", false, 20, 0, false, -1},
    };
    for (const Case &c : cases) {
        // Replaces the list and the pane, so no case inherits the binding or the sizes of the one
        // before.
        SetUp();
        list->SetShowBigPicture(c.big);
        list->SetTextSize(c.textSize);
        list->CustomTextSize = c.customSize;
        // Anything logged while preparing the list is dropped; what remains is due to InitWith.
        list->log.clear();
        pane->InitWith(list);
        EXPECT_EQ(pane->BigIconRadio->Value(), c.bigSelected) << c.name;
        EXPECT_EQ(pane->SmallIconRadio->Value(), !c.bigSelected) << c.name;
        EXPECT_EQ(pane->TextSizePopup->ListIndex(), c.row) << c.name;
        EXPECT_TRUE(list->log.isEmpty()) << c.name;
        EXPECT_EQ(list->ShowBigPicture(), c.big) << c.name;
    }
}

TEST_F(ListPaneTest, EachChoiceGoesToTheListWhichRebuildsItsRows)
{
    list->SetShowBigPicture(true);
    pane->InitWith(list);
    pane->SmallIconRadio->Push();
    pane->TextSizePopup->SetListIndex(6);
    pane->BigIconRadio->Push();
    // An entry holds the list's state at the moment of its rebuild, so this also proves that the
    // new value is stored before Refresh runs. Row 6 turns 13 into 16.
    EXPECT_EQ(list->log, QStringList({"Refresh big=0 size=13", "Refresh big=0 size=16", "Refresh big=1 size=16"}));
}

TEST_F(ListPaneTest, AChosenSizeIsShownAgainAfterReopeningAndAfterARestart)
{
    pane->InitWith(list);
    pane->TextSizePopup->SetListIndex(6);

    auto reopened = RectControl::Make<ListViewOptions>();
    reopened->InitWith(list);
    EXPECT_EQ(reopened->TextSizePopup->ListIndex(), 6);

    // A restart is played by loading the saved dictionary into a fresh list, so the size can only
    // arrive through the dictionary.
    const DictionaryRef saved = list->toDictionary(false);
    auto restarted = RectControl::Make<OptionsList>();
    restarted->LoadDictionary(saved);
    auto afterRestart = RectControl::Make<ListViewOptions>();
    afterRestart->InitWith(restarted);
    EXPECT_EQ(afterRestart->TextSizePopup->ListIndex(), 6);
}
