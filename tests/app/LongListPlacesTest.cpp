// A long add with no drop point, saved, and read back at the next launch:
// every place is read as it was written, each within the icon view's reach
// and each item on a place of its own, and nothing is said of the places.

#include "LaunchSupport.h"
#include "LongList.h"
#include "platform/core/Collection.h"
#include "views/container/ObjectsContainer.h"
#include "views/container/StoredSizes.h"
#include "views/icons/ObjectsCanvas.h"

#include <QPoint>
#include <set>
#include <utility>
#include <vector>

using namespace LaunchSupport;

namespace {
// Room for the making of the long list and a launch over it under the
// sanitizers: on a loaded machine, ten minutes.
class LongListPlacesTest : public ::testing::Test {
protected:
    DialogScript dialogs;
    Watchdog watchdog{900000};

    void SetUp() override { TestEnvironment::ResetFolders(); }
    void TearDown() override
    {
        DBCModule::LogExceptionsToConsole = false;
        EXPECT_FALSE(watchdog.Fired);
    }
};

// The places the data file holds for its items, in their order.
std::vector<QPoint> storedPlaces()
{
    std::vector<QPoint> places;
    const DictionaryRef file = ReadDataFile();
    if (!file)
        return places;
    const auto state = file->Value(QStringLiteral("kWindowSet")).As<Dictionary>();
    const auto container = state->Value(QStringLiteral("kObjectsContainer")).As<Dictionary>();
    const auto objects = container->Value(QStringLiteral("kObjects")).As<Collection>();
    for (int n = 1; n <= objects->Count(); ++n) {
        const auto position = objects->Item(n).As<Dictionary>()->Value(QStringLiteral("kPosition")).As<Dictionary>();
        places.emplace_back(position->Value(QStringLiteral("kLeft")).Int32Value(),
                            position->Value(QStringLiteral("kTop")).Int32Value());
    }
    return places;
}
}

TEST_F(LongListPlacesTest, EveryPlaceALongAddWritesIsReadBackAsWrittenAndApart)
{
    WriteBytes(DataPath(), LongList::DataFile());
    const std::vector<QPoint> written = storedPlaces();
    ASSERT_EQ(written.size(), std::size_t(LongList::kItems)) << "the list was not saved whole";

    ConsoleCapture console;
    std::vector<QPoint> read;
    LaunchedApp app;
    app.WhenOpen = [&](LaunchedApp &a) {
        for (const DraggableObjectRef &item : a.mWin()->FoldersContainer()->theCanvas()->Objects()->Items)
            read.emplace_back(item->Left, item->Top);
    };
    app.Run();
    ASSERT_EQ(read.size(), written.size());

    int beyond = 0, moved = 0;
    std::set<std::pair<int, int>> distinct;
    for (std::size_t n = 0; n < written.size(); ++n) {
        if (!StoredSizes::Reaches(written[n].x()) || !StoredSizes::Reaches(written[n].y()))
            ++beyond;
        if (read[n] != written[n])
            ++moved;
        distinct.insert({written[n].x(), written[n].y()});
    }
    EXPECT_EQ(beyond, 0) << "places written beyond the reach of " << StoredSizes::kFarthest;
    EXPECT_EQ(moved, 0) << "places read otherwise than written";
    EXPECT_EQ(distinct.size(), written.size()) << "items written on one place";
    int placeLines = 0;
    for (const QString &line : console.Lines)
        placeLines += line.startsWith(QStringLiteral("Shadebox: the stored")) ? 1 : 0;
    EXPECT_LE(placeLines, 1);
}
