/*
 * Checks what dragging a canvas item hands to the system and how a received drag is turned back
 * into an item's index. DragCatcher takes the place of the system's drag starter, so a drag ends
 * as a copy of its data, picture and hot spot, and received() loads that copy into a DragItem for
 * reading. A catcher must be alive before the drag starts, and its data is null until one is
 * caught.
 */
#include "InteractionFixture.h"

#include "platform/ui/DragItem.h"
#include "platform/ui/SystemDrag.h"
#include "views/icons/DragPictItem.h"

#include <QMimeData>
#include <QTemporaryDir>

namespace {
// Catches the drags the program starts.
struct DragCatcher {
    std::unique_ptr<QMimeData> data;
    QImage image;
    QPoint hotSpot;
    int count = 0;
    DragCatcher()
    {
        SystemDrag::SetStarterForTesting([this](const QMimeData &d, const QImage &i, QPoint p) {
            // QMimeData can't be copied and arrives by const reference, so its formats are copied
            // one by one into an object the catcher owns.
            data = std::make_unique<QMimeData>();
            for (const QString &f : d.formats())
                data->setData(f, d.data(f));
            image = i;
            hotSpot = p;
            ++count;
            return true;
        });
    }
    // The starter captured this, so it is taken out before the members go; a later drag would
    // otherwise write into a dead object.
    ~DragCatcher() { SystemDrag::SetStarterForTesting({}); }
    DragItem received(bool fromThisProcess) const
    {
        DragItem item;
        item.Load(data.get(), fromThisProcess);
        return item;
    }
};
using DragDataTest = InteractionFixture;
}

TEST_F(DragDataTest, TheItemsDragCarriesItsIndexAndItsName)
{
    for (int index : {0, 12}) {
        SCOPED_TRACE(index);
        // A fresh catcher in each round starts its count at 0 again.
        DragCatcher catcher;
        const auto item = add("Report", 50, 60);
        item->Index = index;
        // The 160 below is the 100 given to Drag plus the item's 60, so the vertical hot spot is
        // 185 - 160 = 25.
        System::SetMousePositionForTesting(QPoint(170, 185));
        item->Drag(100, 100, false);
        ASSERT_EQ(catcher.count, 1);
        EXPECT_EQ(catcher.received(true).FlavorDataAsString(1, "DOIT"), QString::number(index));
        EXPECT_EQ(catcher.data->text(), "Report");
        // The picture lies over the item: its corner at (100 + ActualLeft, 160) on the screen.
        EXPECT_EQ(catcher.hotSpot, QPoint(170 - 100 - item->ActualLeft(), 185 - 160));
        EXPECT_EQ(catcher.image.size(), QSize(item->Width(), item->Height()));
    }
}

TEST_F(DragDataTest, EachKeyOfTheDragDataBecomesItsFlavour)
{
    QTemporaryDir dir;
    const auto item = add("Report", 50, 60);
    item->SetDragDataValue("Pict", Picture::Create(4, 4));
    item->SetDragDataValue("FolderItem", FolderItem::FromPath(dir.path()));
    item->SetDragDataValue("ABCD", 5);
    EXPECT_EQ(item->DragData()->Value("Text").StringValue(), "Report");
    DragCatcher catcher;
    DragPictItem drag;
    item->SetDragData(drag, 3);
    ASSERT_TRUE(drag.Drag(0, 0));
    EXPECT_EQ(catcher.data->text(), "Report");
    EXPECT_EQ(Picture::FromPNG(catcher.data->data("image/png"))->Width(), 4);
    ASSERT_EQ(catcher.data->urls().size(), 1);
    EXPECT_EQ(catcher.data->urls().front().toLocalFile(), dir.path());
    const DragItem received = catcher.received(true);
    EXPECT_EQ(received.FlavorDataAsString(3, "ABCD"), "5");
    EXPECT_EQ(received.FlavorDataAsString(3, "DOIT"), "0");
}

TEST_F(DragDataTest, TheFirstReadOfTheDragDataMakesItWithTheNameOnce)
{
    const auto item = add("Report", 50, 60);
    // Setting Text before the first read must win over the name and stay the only entry.
    item->SetDragDataValue("Text", "Other");
    const DictionaryRef d = item->DragData();
    EXPECT_EQ(d->Count(), 1);
    EXPECT_EQ(d->Value("Text").StringValue(), "Other");
    EXPECT_EQ(item->DragData(), d);
}

TEST_F(DragDataTest, OnlyADragOfThisProgramNamingAnItemCounts)
{
    add("A", 10, 10);
    add("B", 100, 10);
    // Two items make 0 and 1 the valid indexes: 2 is one past the end, and a good index from
    // another process still gives -1.
    const struct {
        QString data;
        bool fromThisProcess;
        int expected;
    } cases[] = {
        {"1", true, 1}, {"0", true, 0}, {"1", false, -1}, {"-1", true, -1}, {"2", true, -1}, {"x", true, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.data.toStdString() + (c.fromThisProcess ? "" : " foreign"));
        QMimeData data;
        DragItem::AddPrivateFlavor(data, 1, "DOIT", c.data.toUtf8());
        DragItem drag;
        drag.Load(&data, c.fromThisProcess);
        EXPECT_EQ(canvas->DraggedIndex(drag, 1), c.expected);
    }
}

TEST_F(DragDataTest, DragPicturesAreOpaqueWithoutAMaskAndAbsentWithoutAPicture)
{
    DragPictItem none(nullptr, nullptr, 0, 0);
    EXPECT_EQ(QSize(none.w, none.h), QSize(0, 0));
    EXPECT_FALSE(none.Platform().HasImage());

    const auto picture = HalfOpaqueIcon(8);
    // The corner lies at (-1, -2) from the drag's point, so the hot spot inside the picture is (1,
    // 2).
    DragPictItem opaque(picture, nullptr, -1, -2);
    EXPECT_EQ(QSize(opaque.w, opaque.h), QSize(8, 8));
    DragCatcher catcher;
    opaque.Drag(0, 0);
    EXPECT_EQ(qAlpha(catcher.image.pixel(7, 0)), 255);
    EXPECT_EQ(catcher.hotSpot, QPoint(1, 2));

    DragPictItem masked(picture, picture->Mask(), 0, 0);
    masked.Drag(0, 0);
    EXPECT_EQ(qAlpha(catcher.image.pixel(7, 0)), 0);
    EXPECT_EQ(qAlpha(catcher.image.pixel(0, 0)), 255);
}
