// Times the icon view: a full repaint of a 1920 x 1080 view holding 5,000 items
// (icon 32, spread over about 20 screens; with a background picture; with all
// items inside the view), the median of 50 paints each; adding 1,000 items
// free, snapped and kept arranged; a clean-up of 5,000 items; and the View
// menu's Clean Up of 50,000 items, whole and selected, with its longest block.
//
// The floor, measured beside it in the same run, is drawing the same visible
// item pictures straight onto the same surface; the ratio line compares the
// plain repaint with it.
//
//   bench_icon_view [paint]   (paint: the repaint figures alone)

#include "BenchProbe.h"
#include "BenchSupport.h"
#include "folders/DragObjectInterface.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Picture.h"
#include "platform/ui/Runtime.h"
#include "platform/ui/Window.h"
#include "views/container/CanvasScrollBar.h"
#include "views/icons/ObjectsCanvas.h"

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {
using Bench::Clock;
using Bench::Median;
using Bench::MsSince;

// A model with a name and a 32-pixel icon of its own.
class BenchModel : public DragObjectInterface {
public:
    explicit BenchModel(int n) : mName(QStringLiteral("Item number %1").arg(n))
    {
        mIcon = Picture::Create(32, 32);
        mIcon->Graphics().ForeColor = Color::FromRGB(40 + n % 200, 90, 160);
        mIcon->Graphics().FillRect(2, 2, 28, 28);
    }
    QString Name() override { return mName; }
    DictionaryRef DragData() override { return nullptr; }
    PictureRef Picture(int, int) override { return mIcon; }
    void SetName(const QString &value) override { mName = value; }
    void SetPicture(const PictureRef &) override {}
    void SetDragData(const DictionaryRef &) override {}
    Variant SortData(int key) override { return key >= 0 ? Variant(mName) : Variant(); }
    DictionaryRef toDictionary() override { return NewDictionary(); }
    bool CancelRemove(ViewItem *) override { return false; }
    void OpenKey(ViewItem *) override {}
    DictionaryRef ListData() override { return nullptr; }
    int SortIndex(const QString &) override { return 0; }
    PictureRef SmallIcon() override { return mIcon; }
    PictureRef BigIcon() override { return mIcon; }
    void DoubleClick(ViewItem *) override {}
    bool Visible() override { return true; }

private:
    QString mName;
    PictureRef mIcon;
};

class BenchCanvas : public ObjectsCanvas {
public:
    BenchCanvas(ControlHolder holder, std::shared_ptr<CanvasScrollBar> h, std::shared_ptr<CanvasScrollBar> v)
        : ObjectsCanvas(holder), mH(std::move(h)), mV(std::move(v))
    {
        SetBounds(0, 0, 1920, 1080);
    }
    void PaintInto(Graphics &g) { Event_Paint(g); }

protected:
    void Event_Open() override
    {
        hScrollBar = mH;
        vScrollBar = mV;
    }

private:
    std::shared_ptr<CanvasScrollBar> mH, mV;
};

std::vector<DraggableObjectRef> makeItems(int count, int spreadWidth, int spreadHeight)
{
    std::vector<DraggableObjectRef> items;
    for (int n = 0; n < count; ++n) {
        auto item = std::make_shared<DraggableObject>(std::make_shared<BenchModel>(n));
        item->Left = 10 + (n * 7919) % spreadWidth;
        item->Top = 10 + (n * 104729) % spreadHeight;
        items.push_back(item);
    }
    return items;
}

double paintMedian(BenchCanvas &canvas, QImage &surface)
{
    std::vector<double> runs;
    for (int i = 0; i < 50; ++i) {
        Graphics g(surface);
        const auto start = Clock::now();
        canvas.PaintInto(g);
        runs.push_back(MsSince(start));
    }
    return Median(runs);
}

// The least a repaint must do: draw each visible item's picture once.
double floorMedian(BenchCanvas &canvas, QImage &surface)
{
    std::vector<double> runs;
    for (int i = 0; i < 50; ++i) {
        Graphics g(surface);
        Graphics::Batch batch(g);
        const auto start = Clock::now();
        for (const DraggableObjectRef &item : canvas.Objects()->Items)
            if (item->ActualLeft() < 1920 && item->Top < 1080)
                g.DrawPicture(item->ActualImage(false), item->ActualLeft(), item->Top);
        runs.push_back(MsSince(start));
    }
    return Median(runs);
}

double timed(const std::function<void()> &work)
{
    const auto start = Clock::now();
    work();
    return MsSince(start);
}
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Runtime runtime(argc, argv);
    Window window;
    window.SetBounds(QRect(0, 0, 1940, 1100));
    auto h = RectControl::Make<CanvasScrollBar>(&window, false);
    auto v = RectControl::Make<CanvasScrollBar>(&window, true);
    auto canvas = RectControl::Make<BenchCanvas>(&window, h, v);
    QImage surface(1920, 1080, QImage::Format_RGB32);

    // 5,000 items over about 20 screens (5 across, 4 down).
    canvas->Objects()->Items = makeItems(5000, 1920 * 5, 1080 * 4);
    canvas->AdjustSize(false, true);
    const double spread = paintMedian(*canvas, surface);
    const double floor = floorMedian(*canvas, surface);
    std::printf("repaint, 5000 items over 20 screens: %.2f ms (median of 50; target at most 8 ms)\n", spread);
    std::printf("floor, drawing the visible pictures alone: %.2f ms\n", floor);
    std::printf("ratio: %.2f\n", spread / std::max(floor, 0.001));
    if (argc > 1 && QByteArray(argv[1]) == "paint")
        return 0;

    auto background = Picture::Create(1024, 768);
    background->Graphics().ForeColor = Color::FromRGB(30, 60, 90);
    background->Graphics().FillRect(0, 0, 1024, 768);
    canvas->BackGroundImage = background;
    canvas->SetHasBackGroundImage(true);
    std::printf("repaint with a background picture: %.2f ms\n", paintMedian(*canvas, surface));
    canvas->SetHasBackGroundImage(false);

    canvas->Objects()->Items = makeItems(5000, 1800, 1000);
    std::printf("repaint with all 5000 items inside the view: %.2f ms\n", paintMedian(*canvas, surface));

    const struct {
        const char *name;
        bool snap;
        int keepArranged;
    } adds[] = {{"free", false, -1}, {"snapped", true, -1}, {"kept arranged", false, 0}};
    for (const auto &add : adds) {
        canvas->SetObjects(std::make_shared<ObjectArray>());
        canvas->SetKeepArranged(add.keepArranged);
        canvas->SetSnapToGrid(add.snap);
        auto items = std::make_shared<ObjectArray>(makeItems(1000, 1800, 1000));
        std::printf("AddObjects of 1000 items, %s: %.0f ms (target well under 1000 ms)\n", add.name,
                    timed([&] { canvas->AddObjects(items, false); }));
    }
    canvas->SetKeepArranged(-1);
    canvas->SetSnapToGrid(false);
    canvas->SetObjects(std::make_shared<ObjectArray>(makeItems(5000, 1920 * 5, 1080 * 4)));
    std::printf("Cleanup of 5000 items: %.0f ms\n", timed([&] { canvas->Cleanup(-1); }));
    // The View menu's Clean Up over a big list, with nothing selected and
    // with every item selected: its time and its longest block, beside the
    // same placing done in one block.
    for (const bool selected : {false, true}) {
        canvas->SetObjects(std::make_shared<ObjectArray>(makeItems(50000, 1920 * 20, 1080 * 20)));
        if (selected)
            canvas->SelectAll();
        Bench::BlockProbe probe;
        probe.Start();
        const double sliced = timed([&] { canvas->CleanUp(); });
        const double longest = probe.Stop();
        canvas->SetObjects(std::make_shared<ObjectArray>(makeItems(50000, 1920 * 20, 1080 * 20)));
        const double once = timed([&] {
            if (selected)
                canvas->Cleanup(canvas->Objects()->Items);
            else
                canvas->Cleanup(-1);
        });
        const char *what = selected ? "50000 selected items" : "50000 items";
        std::printf("Clean Up of %s: %.0f ms, longest block %.1f ms (budget 50)\n", what, sliced, longest);
        std::printf("  floor, the same placing in one block: %.0f ms\n", once);
        std::printf("  ratio clean up %s: %.2f\n", what, sliced / std::max(once, 0.001));
    }
    return 0;
}
