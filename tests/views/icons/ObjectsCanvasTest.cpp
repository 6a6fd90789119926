/*
 * Checks the canvas apart from pointer selection: its extent and scroll bars, painting, options,
 * stored state, and the removal and selection of items. Most tests put items straight into the
 * array with placed(), call one canvas method and compare positions, pixels or the reports
 * collected in canvas->changes. Since placed() bypasses the canvas, a test that depends on item
 * numbers or on the extent has to call UpdateObjectsIndex() or AdjustSize() itself. The
 * table-driven tests run their rows on one canvas, and in several of them a later row builds on
 * the state left by an earlier one.
 */
#include "CanvasFixture.h"

#include "folders/ManagedFolder.h"
#include "platform/core/Collection.h"
#include "platform/graphics/RGBSurface.h"
#include "platform/graphics/Screen.h"
#include "storage/StoredRecordError.h"
#include "support/ControlEvents.h"
#include "views/container/ContainerContract.h"

#include <QDir>
#include <functional>
#include <QFile>
#include <QTemporaryDir>

namespace {
using ObjectsCanvasTest = CanvasFixture;

// Takes a new snapshot at each call, so it shows the state as it is then. The mask drops the alpha
// byte, which lets results be compared with plain 0xRRGGBB values.
quint32 pixel(RectControl &c, int x, int y)
{
    return ControlEvents::snapshot(c).pixel(x, y) & 0xFFFFFF;
}

// An item with a plain square icon of the colour, put straight into the array.
DraggableObjectRef placed(ObjectsCanvas &canvas, const QString &name, int left, int top, quint32 colour = 0)
{
    auto model = std::make_shared<FakeModel>();
    model->name = name;
    model->picture = Picture::Create(32, 32);
    model->picture->Graphics().ForeColor = Color::FromInteger(colour);
    model->picture->Graphics().FillRect(0, 0, 32, 32);
    auto item = std::make_shared<DraggableObject>(model);
    item->Left = left;
    item->Top = top;
    // The item is neither numbered nor counted in the extent by this push. Both wait for the test
    // to ask for them.
    canvas.Objects()->Items.push_back(item);
    return item;
}
}

TEST_F(ObjectsCanvasTest, OpeningHidesEmptyBarsAndTakesCommandScrolling)
{
    EXPECT_TRUE(canvas->HideScrollBars);
    EXPECT_TRUE(canvas->CommandScroll);
    EXPECT_FALSE(h->Visible());
    EXPECT_TRUE(canvas->AcceptFocus());
}

TEST_F(ObjectsCanvasTest, TheExtentCoversTheItemsAndMovesThemOffTheMargins)
{
    canvas->AdjustSize(false, false);
    EXPECT_EQ(QSize(canvas->scWidth, canvas->scHeight), QSize(404, 404));
    canvas->scWidth = 900;
    // With true as the first argument the extent may grow but not shrink, so 900 stays although an
    // empty canvas needs 404.
    canvas->AdjustSize(true, false);
    EXPECT_EQ(canvas->scWidth, 900);

    // Free placement: a box 7 pixels into the left margin moves everything right by 7.
    const QString name = NameOfWidth(41);   // 51 wide
    // The label makes the box 51 wide against 37 for the plain one. Half of the extra 14 hangs out
    // on the left, so an item at Left 10 has its box at 3, which is 7 short of the margin of 10.
    ASSERT_FALSE(name.isEmpty());
    auto item = placed(*canvas, name, 10, 20);
    ASSERT_EQ(item->ActualLeft(), 3);
    // Replaces the 900 left by the step above, so that the shift of 7 shows as 411.
    canvas->scWidth = 404;
    canvas->AdjustSize(false, false);
    EXPECT_EQ(item->Left, 17);
    EXPECT_EQ(canvas->scWidth, 411);
    EXPECT_EQ(h->Value(), 7);
    EXPECT_EQ(canvas->scLeft, -7);   // it stays where it was on the screen

    // Snapping: left of the first column moves everything right to it.
    canvas->SetSnapToGrid(true);
    item->Left = 50;
    canvas->AdjustSize(false, false);
    // 89 is the first grid column, so the item moves right by 39.
    EXPECT_EQ(item->Left, 89);

    item->Top = 400;
    canvas->AdjustSize(false, false);
    EXPECT_EQ(canvas->scHeight, 400 + item->Height() + 10);
}

TEST_F(ObjectsCanvasTest, CtrlHeldWhileTheViewResizesOrScrollsMovesNoFreeItem)
{
    // Ctrl inverts snapping only for items being added or moved.
    const struct {
        const char *what;
        std::function<void(ObjectsCanvas &, CanvasScrollBar &)> act;
    } cases[] = {
        {"resized", [](ObjectsCanvas &c, CanvasScrollBar &) { c.SetBounds(0, 0, 300, 300); }},
        {"scrolled after a grow-only extent",
         [](ObjectsCanvas &c, CanvasScrollBar &v) {
             // Puts the canvas in the state a grow-only adjustment leaves behind, in which the
             // next scroll works out the extent again.
             c.NeedBarCheck = true;
             v.SetValue(20);
         }},
        {"icons resized", [](ObjectsCanvas &c, CanvasScrollBar &) { c.ViewSize(32, 32); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        canvas->Objects()->Items.clear();
        // The first row shrinks the view to 300 by 300, so the size is restored for the rows after
        // it.
        canvas->SetBounds(0, 0, 404, 404);
        placed(*canvas, "A", 30, 20);
        // Sits below the 404 pixel view and so gives the vertical bar room to move to 20.
        placed(*canvas, "B", 200, 700);
        canvas->AdjustSize(false, true);
        const std::vector<QPoint> before = positions();
        // Created after the positions are recorded, so the key is held for the action and not for
        // the layout before it. If Ctrl switched snapping on here, A at 30 would be moved to the
        // first column at 89.
        HeldModifiers ctrl(Qt::ControlModifier, Qt::ControlModifier);
        c.act(*canvas, *v);
        EXPECT_EQ(positions(), before);
    }
}

TEST_F(ObjectsCanvasTest, AGrowOnlyExtentShrinksAtTheNextScroll)
{
    auto item = placed(*canvas, "A", 1500, 20);
    canvas->AdjustSize(true, false);
    const int far = canvas->scWidth;
    EXPECT_GT(far, 1500);
    item->Left = 100;
    // The item now needs far less width, but a grow-only pass keeps the old one and sets
    // NeedBarCheck to note that a full pass is due.
    canvas->AdjustSize(true, false);
    EXPECT_EQ(canvas->scWidth, far);
    EXPECT_TRUE(canvas->NeedBarCheck);
    // The distance does not matter: a change of the bar's value is what triggers the full pass
    // that shrinks the extent.
    h->SetValue(5);
    EXPECT_FALSE(canvas->NeedBarCheck);
    EXPECT_LT(canvas->scWidth, far);
}

TEST_F(ObjectsCanvasTest, PaintDrawsBackgroundGridAndItemsInArrayOrder)
{
    placed(*canvas, "A", 100, 100, 0xFF0000);
    placed(*canvas, "B", 110, 110, 0x0000FF);
    // A 32 pixel icon centred in a 37 pixel box starts 2 pixels in, so this is 110 + 2 + 5 = 117
    // on both axes. A's icon spans 102 to 133 and covers that point too, which makes it a test of
    // the painting order.
    const int iconX = 110 + (37 - 32) / 2 + 5, iconY = 110 + (37 - 32) / 2 + 5;
    EXPECT_EQ(pixel(*canvas, iconX, iconY), 0x0000FFu);   // the later item on top
    EXPECT_EQ(pixel(*canvas, 300, 300), 0xFFFFFFu);
    canvas->SetHasBackgroundColor(true);
    canvas->SetBackgroundColor(Color::FromInteger(0x345487));
    EXPECT_EQ(pixel(*canvas, 300, 300), 0x345487u);

    canvas->DebugGrid = true;
    // The points lie on columns 89 and 289, which are 200 apart, and on rows 8, 90 and 172, which
    // are 82 apart.
    for (QPoint p : {QPoint(89, 50), QPoint(289, 50), QPoint(50, 8), QPoint(50, 90), QPoint(300, 172)})
        EXPECT_EQ(pixel(*canvas, p.x(), p.y()), 0xC4C4C4u) << p.x() << "," << p.y();
}

TEST_F(ObjectsCanvasTest, TheBackgroundPictureIsStretchedToTheScreenAndScrollsOnlyWhenAsked)
{
    Screen::SetLayoutForTesting({Screen{0, 0, 800, 600, 0, 0, 800, 600}});
    // Two pixels, red and green, stretched over a screen 800 wide give each colour 400 pixels.
    auto picture = Picture::Create(2, 1);
    picture->RGBSurface().SetPixel(0, 0, Color::FromRGB(255, 0, 0));
    picture->RGBSurface().SetPixel(1, 0, Color::FromRGB(0, 255, 0));
    canvas->BackGroundImage = picture;
    canvas->SetHasBackGroundImage(true);
    // Set directly, without moving a bar. A picture that scrolls is drawn 50 further left, so x
    // 375 changes from the red half to the green one.
    canvas->scLeft = -50;
    EXPECT_EQ(pixel(*canvas, 375, 10), 0xFF0000u);   // the halves meet at 400
    canvas->SetScrollImage(true);
    EXPECT_EQ(pixel(*canvas, 375, 10), 0x00FF00u);   // and now at 350
    // The layout outlives the canvas, so the 800 by 600 screen is taken back before other tests
    // run.
    Screen::SetLayoutForTesting({});
}

TEST_F(ObjectsCanvasTest, EveryOptionButTheFontRaisesOneChange)
{
    // The rows run in order on one canvas, and the checks after the loop read what they add up to.
    // A row that is moved or changed can therefore alter those results.
    const struct {
        const char *name;
        std::function<void()> set;
        bool raises;
    } cases[] = {
        {"IconSize", [&] { canvas->SetIconSize(64); }, true},
        {"Font", [&] { canvas->SetFont("Serif"); }, false},
        {"FontSize", [&] { canvas->SetFontSize(12); }, true},
        {"SnapToGrid", [&] { canvas->SetSnapToGrid(true); }, true},
        {"KeepArranged", [&] { canvas->SetKeepArranged(2); }, true},
        {"BackgroundColor", [&] { canvas->SetBackgroundColor(Color::FromRGB(1, 2, 3)); }, true},
        {"BackGroundImageFile", [&] { canvas->SetBackGroundImageFile(nullptr); }, true},
        {"ScrollImage", [&] { canvas->SetScrollImage(true); }, true},
        {"HasBackgroundColor", [&] { canvas->SetHasBackgroundColor(true); }, true},
        {"HasBackGroundImage", [&] { canvas->SetHasBackGroundImage(true); }, true},
    };
    placed(*canvas, "A", 100, 100);
    for (const auto &c : cases) {
        canvas->changes.clear();
        c.set();
        EXPECT_EQ(canvas->changes, c.raises ? QStringList{"options"} : QStringList{}) << c.name;
    }
    EXPECT_EQ(QSize(canvas->ViewWidth, canvas->ViewHeight), QSize(64, 64));
    // The item was in the array before the options changed, so its fields show that the setters
    // pass new values on to existing items. That holds for the font as well, although it raises no
    // report.
    const DraggableObjectRef &item = canvas->Objects()->Items.front();
    EXPECT_EQ(item->mWidth, 64);
    EXPECT_EQ(item->mFont, QStringLiteral("Serif"));
    EXPECT_EQ(item->mFontSize, 12);
    // Picture mode is on but no picture was loaded, so the dark background colour 1, 2, 3 decides
    // and the labels are white.
    EXPECT_EQ(item->mFontColor, Color::FromRGB(255, 255, 255));
    EXPECT_EQ(canvas->GridVertical(), 184);
}

TEST_F(ObjectsCanvasTest, TheLabelColourFollowsTheBackground)
{
    // Brightness alone does not decide: yellow is bright and still gets white labels, while the
    // much darker grey 0x404040 gets black ones. For greys the edge lies between 0x3F3F3F and
    // 0x404040.
    const struct {
        quint32 background;
        bool black;
    } cases[] = {{0x345487, false}, {0x808080, true},  {0x404040, true},  {0x3F3F3F, false},
                 {0xFF0000, false}, {0xFFFF00, false}, {0x000000, false}, {0xFFFFFF, true}};
    canvas->SetHasBackgroundColor(true);
    for (const auto &c : cases) {
        canvas->SetBackgroundColor(Color::FromInteger(c.background));
        EXPECT_EQ(canvas->FontColor(), c.black ? Color::FromRGB(0, 0, 0) : Color::FromRGB(255, 255, 255))
            << std::hex << c.background;
    }
    canvas->SetHasBackgroundColor(false);
    EXPECT_EQ(canvas->FontColor(), Color::FromRGB(0, 0, 0));
}

TEST_F(ObjectsCanvasTest, InPictureModeTheLabelsAreWhiteOnlyWhileAPictureIsShown)
{
    QTemporaryDir dir;
    const QString png = QDir(dir.path()).filePath("back.png");
    ASSERT_TRUE(Picture::Create(4, 4)->ToQImage().save(png));
    const Color white = Color::FromRGB(255, 255, 255), black = Color::FromRGB(0, 0, 0);
    const DraggableObjectRef item = placed(*canvas, "A", 100, 100);
    canvas->SetHasBackgroundColor(true);
    // On white the labels are black, so a white label in the steps below can come only from the
    // picture.
    canvas->SetBackgroundColor(Color::FromRGB(255, 255, 255));
    // Each step starts from the state the one before it left, so their order matters.
    const struct {
        const char *what;
        std::function<void()> step;
        Color labels;
    } steps[] = {
        {"picture mode before a picture is chosen", [&] { canvas->SetHasBackGroundImage(true); }, black},
        {"a picture chosen", [&] { canvas->SetBackGroundImageFile(FolderItem::FromPath(png)); }, white},
        {"a file that is no picture", [&] { canvas->SetBackGroundImageFile(FolderItem::FromPath(dir.path())); }, black},
        {"the picture again", [&] { canvas->SetBackGroundImageFile(FolderItem::FromPath(png)); }, white},
        {"picture mode left", [&] { canvas->SetHasBackGroundImage(false); }, black},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.what);
        s.step();
        EXPECT_EQ(canvas->FontColor(), s.labels);
        // The item is asked separately, because it must have been told of the new colour and not
        // just the canvas.
        EXPECT_EQ(item->FontColor(), s.labels);
    }
}

TEST_F(ObjectsCanvasTest, OnlyARegularPictureFileBecomesTheBackground)
{
    QTemporaryDir dir;
    const QString png = QDir(dir.path()).filePath("back.png");
    ASSERT_TRUE(Picture::Create(4, 4)->ToQImage().save(png));
    // Has the name of a picture but the content of plain text, so the extension cannot be what
    // decides.
    QFile junk(QDir(dir.path()).filePath("junk.png"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();
    canvas->SetBackGroundImageFile(FolderItem::FromPath(png));
    ASSERT_TRUE(canvas->BackGroundImage);
    canvas->SetBackGroundImageFile(nullptr);   // none keeps the picture
    EXPECT_TRUE(canvas->BackGroundImage);
    for (const QString &path : {junk.fileName(), dir.path(), QDir(dir.path()).filePath("missing.png")}) {
        canvas->SetBackGroundImageFile(FolderItem::FromPath(path));
        EXPECT_FALSE(canvas->BackGroundImage) << path.toStdString();
    }
}

TEST_F(ObjectsCanvasTest, ANewViewStoresItsDefaultsInOrder)
{
    const DictionaryRef stored = canvas->toDictionary(true);
    QStringList keys;
    for (const Variant &k : stored->Keys())
        keys << k.StringValue();
    // There are no items, and the dictionary then has no kObjects entry at all.
    EXPECT_EQ(keys, (QStringList{"kOptions", "kScroll"}));
    const auto options = stored->Value("kOptions").As<Dictionary>();
    QStringList optionKeys;
    for (const Variant &k : options->Keys())
        optionKeys << k.StringValue();
    // The order matters to the reader as well: loading stops a section at the first missing key,
    // so the keys behind it keep their defaults.
    EXPECT_EQ(optionKeys,
              (QStringList{"kIconSize", "kFont", "kFontSize", "kSnapToGrid", "kKeepArranged", "kBackgroundColor",
                           "kBackGroundImageFile", "kScrollImage", "kHasBackgroundColor", "kHasBackGroundImage"}));
    EXPECT_EQ(options->Value("kIconSize"), Variant(32));
    EXPECT_EQ(options->Value("kFont"), Variant("System"));
    EXPECT_EQ(options->Value("kFontSize"), Variant(13));
    EXPECT_EQ(options->Value("kKeepArranged"), Variant(-1));
    EXPECT_EQ(options->Value("kBackgroundColor"), Variant(Color::FromRGB(255, 255, 255)));
    EXPECT_TRUE(options->Value("kBackGroundImageFile").IsNull());
    const auto scroll = stored->Value("kScroll").As<Dictionary>();
    EXPECT_EQ(scroll->Value("kScrollLeft"), Variant(0));
    EXPECT_EQ(scroll->Value("kScrollTop"), Variant(0));
}

TEST_F(ObjectsCanvasTest, SavedStateComesBackAndAGapStopsOnlyItsSection)
{
    // The item is stored as a reference to a file, so a real file has to exist for the loading to
    // find it again.
    QTemporaryDir dir;
    QFile file(QDir(dir.path()).filePath("Reports"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    auto item =
        std::make_shared<DraggableObject>(std::make_shared<ManagedFolder>(FolderItem::FromPath(file.fileName())));
    canvas->AddObjects(std::make_shared<ObjectArray>(std::vector<DraggableObjectRef>{item}), false);
    canvas->SetIconSize(48);
    canvas->SetFontSize(15);
    canvas->SetKeepArranged(0);
    canvas->SetHasBackgroundColor(true);
    item->Left = 1000;
    item->Top = 900;
    // The extent must take in the item at 1000, 900 before the bar has room to move to 30.
    canvas->AdjustSize(false, false);
    h->SetValue(30);
    const DictionaryRef stored = canvas->toDictionary(true);
    // Icon size, font, font size and snapping come before this key and are still read. The
    // background colour flag comes after it and so stays off, although it was stored as on.
    stored->Value("kOptions").As<Dictionary>()->Remove("kKeepArranged");
    // kScrollLeft comes first and is still applied, while the top stays at 0. The gap in the
    // options does not keep this section from being read.
    stored->Value("kScroll").As<Dictionary>()->Remove("kScrollTop");

    SetUp();   // a fresh view with one item of its own
    placed(*canvas, "own", 20, 20);
    const ObjectArrayRef array = canvas->Objects();
    canvas->changes.clear();
    canvas->LoadDictionary(stored);
    EXPECT_EQ(canvas->changes, (QStringList{"options", "options", "options"}));   // icon size, font size, snapping
    EXPECT_EQ(canvas->IconSize(), 48);
    EXPECT_EQ(canvas->FontSize(), 15);
    EXPECT_EQ(canvas->KeepArranged(), -1);
    EXPECT_FALSE(canvas->HasBackgroundColor());
    // Loading adds to the array the canvas already has, so the view's own item stays at place 0
    // and others holding the array see the new one.
    EXPECT_EQ(canvas->Objects(), array);
    ASSERT_EQ(array->Items.size(), 2u);
    EXPECT_EQ(array->Items[1]->Name(), QStringLiteral("Reports"));
    EXPECT_EQ(array->Items[1]->Index, 1);   // numbered by its place in the array
    EXPECT_EQ(QPoint(array->Items[1]->Left, array->Items[1]->Top), QPoint(1000, 900));
    EXPECT_EQ(h->Value(), 30);
    EXPECT_EQ(v->Value(), 0);
}

TEST_F(ObjectsCanvasTest, AnItemRecordWithoutItsReferenceStopsTheReading)
{
    auto stored = NewDictionary();
    auto objects = std::make_shared<Collection>();
    // An empty record stands for an item that has lost its reference.
    objects->Add(NewDictionary());
    stored->SetValue("kObjects", objects);
    try {
        canvas->LoadDictionary(stored);
        ADD_FAILURE() << "the reading went on";
    } catch (const StoredRecordError &e) {
        EXPECT_TRUE(e.Fatal());
        EXPECT_EQ(e.Message, QStringLiteral("Invalid Object Reference"));
    }
    // The bad record must leave no half-built item in the array.
    EXPECT_TRUE(canvas->Objects()->Items.empty());
}

TEST_F(ObjectsCanvasTest, RemovalCanBeRefusedByTheModelOrTheHolder)
{
    auto a = placed(*canvas, "A", 20, 20);
    auto b = placed(*canvas, "B", 20, 20);
    auto c = placed(*canvas, "C", 20, 20);
    // The two refusals come from different sides: A's model cancels, while B is turned down by the
    // canvas's own list. The cast relies on placed() having built the item on a FakeModel.
    static_cast<FakeModel &>(*a->DragObject).cancel = true;
    canvas->refused << "B";
    canvas->UpdateObjectsIndex();
    EXPECT_FALSE(canvas->RemoveObject(a));
    // The result counts the items that really went. With none gone there is no report either.
    EXPECT_EQ(canvas->RemoveObjects({a, b}), 0);
    EXPECT_TRUE(canvas->changes.isEmpty());
    // A refusal does not stop the rest: C goes, A and B stay, and a single report covers the call.
    EXPECT_EQ(canvas->RemoveObjects({a, b, c}), 1);
    EXPECT_EQ(canvas->changes, QStringList{"items"});
    EXPECT_EQ(b->Index, 1);
}

// The items let go leave the array together: the entries after the first
// that went are numbered again once, not once for each item removed.
TEST_F(ObjectsCanvasTest, RemovingManyItemsWalksTheArrayOnce)
{
    std::vector<DraggableObjectRef> going;
    for (int n = 0; n < 2000; ++n) {
        auto item = placed(*canvas, QStringLiteral("item %1").arg(n), 20, 20);
        // The odd items go, so the survivor at place n is the one named 2n.
        if (n % 2 == 1)
            going.push_back(item);
    }
    canvas->UpdateObjectsIndex();
    const ObjectArrayRef array = canvas->Objects();
    const std::size_t before = array->Renumbered();
    EXPECT_EQ(canvas->RemoveObjects(going), 1000);
    ASSERT_EQ(canvas->ObjectsCount(), 1000);
    // The first to go is at place 1, so 999 survivors shift. Removing one at a time would renumber
    // 1998 entries, then 1996, and so on, 999000 in total.
    EXPECT_LE(array->Renumbered() - before, std::size_t(1000));
    for (int n = 0; n < 1000; ++n) {
        EXPECT_EQ(array->Items[std::size_t(n)]->Index, n);
        EXPECT_EQ(array->Items[std::size_t(n)]->Name(), QStringLiteral("item %1").arg(2 * n));
    }
}

TEST_F(ObjectsCanvasTest, KeepsTheContractOfTheViews)
{
    // The shared checks add items of their own and need a way to make one from a name.
    CheckContainerContract(*canvas, [](const QString &name) { return MakeItem(name, 20, 20); });
}

TEST_F(ObjectsCanvasTest, SelectAllSelectsEveryItemAndReportsIt)
{
    canvas->SelectAll();
    EXPECT_TRUE(canvas->changes.isEmpty()) << "nothing to select";
    EXPECT_EQ(canvas->SelCount(), 0);
    placed(*canvas, "A", 20, 20);
    placed(*canvas, "B", 20, 20);
    canvas->changes.clear();
    canvas->SelectAll();
    EXPECT_EQ(canvas->SelCount(), 2);
    EXPECT_EQ(canvas->changes, QStringList{"selection"}) << "one report for every item";
    canvas->SelectAll();
    // The list was not cleared after the first call, so a single entry means that the second call
    // reported nothing.
    EXPECT_EQ(canvas->changes, QStringList{"selection"}) << "all were selected";
}
