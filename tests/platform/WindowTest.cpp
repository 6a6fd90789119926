/*
 * Checks Window against the Qt widget beneath it: bounds and minimum size, showing and minimising,
 * the events raised, modal running, and the tie between a palette and its owner. Most tests build
 * an EventWindow through Window::Make, act on it, and then read its log or its widget's state.
 */
#include "platform/ui/Application.h"
#include "platform/threads/Timer.h"
#include "platform/ui/Window.h"
#include "support/Seams.h"

#include <QApplication>
#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>

namespace {
// Records each event hook as a word in Log, in the order raised, so a test can compare the whole
// list or look for one entry.
class EventWindow : public Window {
public:
    using Window::Window;
    QStringList Log;

protected:
    void Event_Open() override { Log << "open"; }
    void Event_Activate() override { Log << "activate"; }
    void Event_Deactivate() override { Log << "deactivate"; }
    void Event_Moved() override { Log << "moved"; }
    void Event_Resized() override { Log << "resized"; }
};
}

TEST(Window, FrameIsTheContentAreaAndKeepsToTheMinimumSize)
{
    Window w;
    w.SetTitle(QStringLiteral("Palette"));
    EXPECT_EQ(w.Title(), QStringLiteral("Palette"));

    w.SetMinWidth(300);
    w.SetMinHeight(200);
    w.SetBounds(QRect(40, 50, 640, 480));
    EXPECT_EQ(w.Bounds(), QRect(40, 50, 640, 480));
    EXPECT_EQ(w.Left(), 40);
    EXPECT_EQ(w.Top(), 50);

    // Each setter changes one edge or side and leaves the rest: the position may be negative,
    // while the width of 100 is raised to the minimum of 300, giving (-100, 700, 300, 900).
    w.SetLeft(-100);
    w.SetTop(700);
    w.SetWidth(100);   // below the minimum
    w.SetHeight(900);
    EXPECT_EQ(w.Bounds(), QRect(-100, 700, 300, 900));
    EXPECT_EQ(w.MinWidth(), 300);
    EXPECT_EQ(w.MinHeight(), 200);
}

TEST(Window, MakeRaisesOpenAndTheWindowStartsHidden)
{
    auto w = Window::Make<EventWindow>();
    // Compares the whole log, so Make must raise open exactly once and nothing else before the
    // window is shown.
    EXPECT_EQ(w->Log, QStringList({"open"}));
    EXPECT_FALSE(w->Visible());
    w->Show();
    EXPECT_TRUE(w->Visible());
    w->Hide();
    EXPECT_FALSE(w->Visible());
}

TEST(Window, ShowBringsAMinimisedWindowBack)
{
    auto w = Window::Make<EventWindow>();
    w->Show();
    w->Minimize();
    ASSERT_TRUE(w->Minimized());
    w->Show();
    EXPECT_FALSE(w->Minimized());
    EXPECT_TRUE(w->Visible());
}

TEST(Window, ActivationMovesAndResizesRaiseTheirEvents)
{
    Application app;
    auto a = Window::Make<EventWindow>();
    auto b = Window::Make<EventWindow>();
    a->Show();
    b->Show();
    // Showing the windows may already have logged events; clearing both logs makes the later
    // checks answer only for the activations below.
    a->Log.clear();
    b->Log.clear();

    QApplication::setActiveWindow(a->Widget());
    EXPECT_TRUE(a->Log.contains("activate"));
    EXPECT_EQ(app.WindowAt(0), a.get());   // the active window comes to the front
    QApplication::setActiveWindow(b->Widget());
    EXPECT_TRUE(a->Log.contains("deactivate"));
    EXPECT_EQ(app.WindowAt(0), b.get());

    b->Log.clear();
    // Sizes and positions are set relative to the current ones, so each call is a real change
    // whatever bounds the window started with.
    b->SetWidth(b->Width() + 30);
    b->SetLeft(b->Left() + 30);
    EXPECT_TRUE(b->Log.contains("resized"));
    EXPECT_TRUE(b->Log.contains("moved"));
}

TEST(Window, ShowModalReturnsWhenTheWindowCloses)
{
    Application app;
    Watchdog watchdog;
    auto dialog = Window::Make<EventWindow>(Window::Kind::Modal);
    Timer closer;
    // The closer must be armed before ShowModal, which returns only after the window closes; its
    // action therefore runs while the dialog is still up, where visibility and modality can be
    // checked.
    closer.SetActionHandler([&] {
        EXPECT_TRUE(dialog->Visible());
        EXPECT_EQ(dialog->Widget()->windowModality(), Qt::ApplicationModal);
        dialog->Close();
    });
    closer.SetPeriod(20);
    closer.SetMode(Timer::ModeSingle);
    dialog->ShowModal();
    EXPECT_FALSE(watchdog.Fired);
    EXPECT_FALSE(dialog->IsOpen());
}

TEST(Window, KindsMapToTheirWindowTypes)
{
    // The temporary Window lives until the end of the full expression, so its widget is still
    // there when windowType is read.
    EXPECT_EQ(Window(Window::Kind::Document).Widget()->windowType(), Qt::Window);
    EXPECT_EQ(Window(Window::Kind::Floating).Widget()->windowType(), Qt::Tool);
    EXPECT_EQ(Window(Window::Kind::Modal).Widget()->windowType(), Qt::Dialog);
}

// The window system keeps a palette above the window it belongs to (X11's
// transient windows) only when it knows that window.
TEST(Window, APaletteBelongsToItsOwnerAndOutlivesNeitherSide)
{
    auto owner = Window::Make<EventWindow>();
    auto palette = std::make_unique<Window>(Window::Kind::Floating, owner.get());
    EXPECT_EQ(palette->Widget()->parentWidget(), owner->Widget());
    // A Qt widget with a parent is normally embedded in it; the window type keeps the palette a
    // top-level window despite its parent.
    EXPECT_TRUE(palette->Widget()->isWindow());
    EXPECT_EQ(palette->Widget()->windowType(), Qt::Tool);
    owner->Show();
    palette->Show();
    EXPECT_TRUE(palette->Visible());
    palette.reset();   // the palette goes first
    EXPECT_TRUE(owner->Visible());

    auto kept = std::make_unique<Window>(Window::Kind::Floating, owner.get());
    // A weak pointer watches the owner without keeping it alive, so expired() proves that reset
    // dropped the last reference.
    const std::weak_ptr<EventWindow> gone = owner;
    owner->Close();
    owner.reset();   // the owner goes first: the palette is let go, not deleted
    QCoreApplication::processEvents();
    ASSERT_TRUE(gone.expired());
    // Qt deletes child widgets along with their parent, so the palette's widget must have been
    // detached before the owner's went; otherwise the Show below would use a deleted widget.
    EXPECT_EQ(kept->Widget()->parentWidget(), nullptr);
    kept->Show();
    EXPECT_TRUE(kept->Visible());
}

TEST(Window, TheUserSeesAShownWindowThatIsNotMinimised)
{
    auto w = Window::Make<EventWindow>();
    EXPECT_FALSE(w->SeenByUser()) << "hidden";
    w->Show();
    EXPECT_TRUE(w->SeenByUser());
    w->Minimize();
    EXPECT_FALSE(w->SeenByUser()) << "minimised";
    w->Show();
    EXPECT_TRUE(w->SeenByUser());
    w->Close();
}
