// A canvas and a label as a screen reader reads them: the role, name and
// states a canvas gives, the parts it draws as children, and the events that
// tell of its changes.

#include "platform/ui/Canvas.h"
#include "platform/ui/StaticText.h"
#include "platform/ui/Window.h"
#include "support/AccessibleTree.h"

#include <QAccessible>
#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

using namespace AccessibleTree;

namespace {
// Two rows of parts, the second selected; the second has the focus.
class PartsCanvas : public Canvas {
public:
    explicit PartsCanvas(::Window *holder) : Canvas(holder) { SetAccessibleRole(AccessibleRole::List); }
    QStringList names{QStringLiteral("first"), QStringLiteral("second")};
    int selected = 1;

    int AccessiblePartCount() const override { return int(names.size()); }
    AccessiblePart AccessiblePartAt(int index) const override
    {
        AccessiblePart part;
        part.role = AccessibleRole::ListItem;
        part.name = names.value(index);
        part.selectable = true;
        part.selected = index == selected;
        part.focused = index == selected;
        part.top = index * 20;
        part.width = Width();
        part.height = 20;
        return part;
    }
    int AccessibleFocusedPart() const override { return selected; }
    void Choose(int index)
    {
        selected = index;
        NotifyAccessibleSelection(index);
        NotifyAccessibleFocus(index);
    }
};

class ToggleCanvas : public Canvas {
public:
    explicit ToggleCanvas(::Window *holder) : Canvas(holder) { SetAccessibleRole(AccessibleRole::ToggleButton); }
    bool on = false;
    bool AccessibleChecked() const override { return on; }
};

struct AccessibleCanvasTest : ::testing::Test {
    std::shared_ptr<Window> window = Window::Make<Window>();
    void SetUp() override
    {
        window->SetBounds(QRect(100, 100, 300, 200));
        window->Show();
        QApplication::processEvents();
    }
    void TearDown() override { window->Close(); }
};
}

TEST_F(AccessibleCanvasTest, ACanvasReadsInTheRoleAndNameItIsGivenAndAsDisabledWhileItIs)
{
    auto canvas = RectControl::Make<ToggleCanvas>(window.get());
    canvas->SetBounds(10, 10, 40, 20);
    canvas->SetAccessibleName(QStringLiteral("Bold"));
    QAccessibleInterface *iface = Of(canvas->Widget());
    ASSERT_TRUE(iface);
    EXPECT_EQ(iface->role(), QAccessible::Button);
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("Bold"));
    EXPECT_TRUE(iface->state().checkable);
    EXPECT_FALSE(iface->state().checked);
    canvas->on = true;
    EXPECT_TRUE(iface->state().checked);

    // The widget of a disabled canvas stays enabled, for its presses; the
    // state read is the canvas's, and a change of it is told.
    // Told once, as a change of that state alone; the same state set again
    // is no change and is not told.
    Events events;
    canvas->SetEnabled(false);
    canvas->SetEnabled(false);
    EXPECT_TRUE(canvas->Widget().isEnabled());
    EXPECT_TRUE(iface->state().disabled);
    const auto told = events.Of(QAccessible::StateChanged, &canvas->Widget());
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told[0].changed.disabled);
    EXPECT_FALSE(told[0].changed.checked);
    canvas->SetEnabled(true);
    EXPECT_FALSE(iface->state().disabled);
    EXPECT_EQ(events.Of(QAccessible::StateChanged, &canvas->Widget()).size(), 2u);
}

TEST_F(AccessibleCanvasTest, APlainCanvasIsAPictureAndADecorationIsLeftOut)
{
    auto plain = RectControl::Make<Canvas>(window.get());
    auto decoration = RectControl::Make<Canvas>(window.get());
    decoration->SetAccessibleRole(AccessibleRole::Decoration);
    EXPECT_EQ(Of(plain->Widget())->role(), QAccessible::Graphic);
    EXPECT_FALSE(Of(plain->Widget())->state().invisible);
    EXPECT_TRUE(Of(decoration->Widget())->state().invisible);
    // The unnamed picture is what a screen reader cannot read; the decoration
    // is not read at all.
    const QStringList mute = Mute(window->Widget(), [](QAccessibleInterface *) { return false; });
    ASSERT_EQ(mute.size(), 1) << mute.join(QLatin1Char('\n')).toStdString();
}

TEST_F(AccessibleCanvasTest, ThePartsACanvasDrawsAreItsChildrenAndTheirChangesAreTold)
{
    auto canvas = RectControl::Make<PartsCanvas>(window.get());
    canvas->SetBounds(0, 0, 200, 100);
    canvas->SetAccessibleName(QStringLiteral("Things"));
    canvas->SetAcceptFocus(true);
    QAccessibleInterface *iface = Of(canvas->Widget());
    ASSERT_EQ(iface->role(), QAccessible::List);
    ASSERT_EQ(iface->childCount(), 2);
    EXPECT_EQ(ChildNames(iface), (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    QAccessibleInterface *second = iface->child(1);
    EXPECT_EQ(second->role(), QAccessible::ListItem);
    EXPECT_EQ(second->parent(), iface);
    EXPECT_EQ(iface->indexOfChild(second), 1);
    EXPECT_TRUE(second->state().selected);
    EXPECT_FALSE(iface->child(0)->state().selected);
    EXPECT_EQ(second->rect().topLeft(), canvas->Widget().mapToGlobal(QPoint(0, 20)));
    EXPECT_EQ(iface->childAt(second->rect().center().x(), second->rect().center().y()), second);

    canvas->SetFocus();
    window->Widget()->activateWindow();
    QApplication::processEvents();
    ASSERT_TRUE(canvas->Widget().hasFocus());
    EXPECT_EQ(iface->focusChild(), second);
    EXPECT_TRUE(second->state().focused);

    Events events;
    canvas->Choose(0);
    const auto focus = events.Of(QAccessible::Focus, &canvas->Widget());
    ASSERT_EQ(focus.size(), 1u);
    EXPECT_EQ(focus[0].child, 0);
    EXPECT_EQ(focus[0].name, QStringLiteral("first"));
    ASSERT_EQ(events.Of(QAccessible::Selection, &canvas->Widget()).size(), 1u);
    EXPECT_TRUE(iface->child(0)->state().selected);

    // A part that is gone is gone from the children. The change is told
    // once, as a child added (the platform's bridge tells a reorder as one
    // event a child), and each part is made anew: what was kept of the old
    // first part is not taken for the new.
    const QAccessible::Id before = QAccessible::uniqueId(iface->child(0));
    events.Clear();
    canvas->names.removeFirst();
    canvas->NotifyAccessibleParts();
    EXPECT_EQ(iface->childCount(), 1);
    const auto told = events.Of(QAccessible::ObjectCreated, &canvas->Widget());
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].child, 0);
    EXPECT_EQ(told[0].name, QStringLiteral("second"));
    EXPECT_TRUE(events.Of(QAccessible::ObjectReorder, &canvas->Widget()).empty());
    EXPECT_NE(QAccessible::uniqueId(iface->child(0)), before);
}

// The canvas's own focus comes first (Qt tells it); the part that has the
// focus follows, or a screen reader would stop at the whole and never say
// which part is current.
TEST_F(AccessibleCanvasTest, TakingTheFocusTellsThePartThatHasItAfterTheCanvas)
{
    auto canvas = RectControl::Make<PartsCanvas>(window.get());
    canvas->SetBounds(0, 0, 200, 100);
    canvas->SetAccessibleName(QStringLiteral("Things"));
    canvas->SetAcceptFocus(true);
    auto other = RectControl::Make<PartsCanvas>(window.get());
    other->SetBounds(0, 120, 200, 60);
    other->SetAccessibleName(QStringLiteral("Others"));
    other->SetAcceptFocus(true);
    window->Widget()->activateWindow();
    other->SetFocus();
    QApplication::processEvents();

    Events events;
    canvas->SetFocus();
    QApplication::processEvents();
    ASSERT_TRUE(canvas->Widget().hasFocus());
    const auto focus = events.Of(QAccessible::Focus, &canvas->Widget());
    ASSERT_FALSE(focus.empty());
    EXPECT_EQ(focus.back().child, 1);
    EXPECT_EQ(focus.back().name, QStringLiteral("second"));
    EXPECT_EQ(focus.front().child, -1);   // the canvas, first

    // Gone before the queued part is told: nothing is told of it.
    events.Clear();
    other->SetFocus();
    canvas->SetFocus();
    other->SetFocus();
    QApplication::processEvents();
    for (const auto &told : events.Of(QAccessible::Focus, &canvas->Widget()))
        EXPECT_EQ(told.child, -1);
}

TEST_F(AccessibleCanvasTest, ALabelIsReadByItsTextAndAStatusLineTellsItsChanges)
{
    auto status = RectControl::Make<StaticText>(window.get());
    status->SetAccessibleRole(AccessibleRole::StatusBar);
    EXPECT_EQ(Of(status->Widget())->role(), QAccessible::StatusBar);

    Events events;
    status->SetText(QStringLiteral("3 of 5 selected"));
    EXPECT_EQ(Of(status->Widget())->text(QAccessible::Name), QStringLiteral("3 of 5 selected"));
    const auto named = events.Of(QAccessible::NameChanged, &status->Widget());
    ASSERT_FALSE(named.empty());
    EXPECT_EQ(named.back().name, QStringLiteral("3 of 5 selected"));
    // A plain change is no announcement: the label has no notice.
    EXPECT_TRUE(events.Notices().isEmpty());
    EXPECT_EQ(Of(status->Widget())->childCount(), 0);
}

// Qt's bridge drops an alert: an announcement is a notification under the
// label that shows, named by the text, which a screen reader speaks wherever
// the focus is.
TEST_F(AccessibleCanvasTest, AnAnnouncedLabelShowsEachNewTextAsANotificationUnderIt)
{
    auto label = RectControl::Make<StaticText>(window.get());
    label->SetAnnounced(true);
    window->Widget()->activateWindow();
    QApplication::processEvents();
    QAccessibleInterface *iface = Of(label->Widget());
    EXPECT_EQ(iface->role(), QAccessible::StaticText);

    Events events;
    label->SetText(QStringLiteral("Wrong"));
    EXPECT_EQ(events.Notices(), QStringList{QStringLiteral("Wrong")});
    ASSERT_EQ(iface->childCount(), 1);
    QAccessibleInterface *notice = iface->child(0);
    EXPECT_EQ(notice->role(), QAccessible::Notification);
    EXPECT_EQ(notice->text(QAccessible::Name), QStringLiteral("Wrong"));
    EXPECT_EQ(notice->parent(), iface);
    EXPECT_EQ(iface->indexOfChild(notice), 0);
    EXPECT_EQ(events.Of(QAccessible::ObjectShow).size(), 1u);

    // The same text again is no news; emptied, the notice goes with it; the
    // text given again after that is news again.
    label->SetText(QStringLiteral("Wrong"));
    label->SetText(QString());
    EXPECT_EQ(iface->childCount(), 0);
    EXPECT_FALSE(notice->isValid());
    label->SetText(QStringLiteral("Wrong"));
    EXPECT_EQ(events.Notices(), (QStringList{QStringLiteral("Wrong"), QStringLiteral("Wrong")}));
}

TEST_F(AccessibleCanvasTest, ALabelAnnouncesATextOfItsOwnOnlyWhileTheProgramIsInFront)
{
    auto label = RectControl::Make<StaticText>(window.get());
    label->SetText(QStringLiteral("Info"));
    window->Widget()->activateWindow();
    QApplication::processEvents();
    ASSERT_TRUE(QApplication::activeWindow());

    Events events;
    label->Announce(QStringLiteral("alpha. Kind: Folder"));
    EXPECT_EQ(label->Text(), QStringLiteral("Info"));
    EXPECT_EQ(Of(label->Widget())->text(QAccessible::Name), QStringLiteral("Info"));
    EXPECT_EQ(events.Notices(), QStringList{QStringLiteral("alpha. Kind: Folder")});

    // In the background the notice is kept, for who asks, but not told.
    events.Clear();
    QApplication::setActiveWindow(nullptr);
    QApplication::processEvents();
    ASSERT_FALSE(QApplication::activeWindow());
    label->Announce(QStringLiteral("kilo"));
    EXPECT_TRUE(events.Notices().isEmpty());
    EXPECT_EQ(Of(label->Widget())->child(0)->text(QAccessible::Name), QStringLiteral("kilo"));
}
