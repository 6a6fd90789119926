/*
 * Drives the choice controls and the two picking dialogs without a user: each test builds its
 * objects afresh, calls them as a program would, and compares what the handlers recorded with an
 * exact list, so a missing event fails as much as a surplus one. The dialogs are answered by a
 * function that the test installs. That function outlives the dialog call and refers to locals of
 * the test, so it has to be taken away again before the test returns. The last test renders a
 * button into an image and reads single pixels.
 */
#include "platform/core/Exceptions.h"
#include "platform/graphics/Graphics.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/ContainerControl.h"
#include "platform/ui/OpenDialog.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/RadioButton.h"
#include "platform/ui/SelectColor.h"
#include "platform/ui/Slider.h"
#include "support/QtPrinting.h"

#include <QSlider>
#include <gtest/gtest.h>

TEST(PopupMenu, ChangeFollowsEveryRealChangeOfTheSelectedRow)
{
    auto popup = RectControl::Make<PopupMenu>();
    std::vector<int> seen;
    popup->SetChangeHandler([&] { seen.push_back(popup->ListIndex()); });

    popup->AddRow(QStringLiteral("one"));   // adding selects nothing
    popup->AddRow(QStringLiteral("two"));
    EXPECT_EQ(popup->ListIndex(), -1);
    popup->SetListIndex(1);
    popup->SetListIndex(1);   // no change: nothing
    popup->SetListIndex(7);   // no such row: none selected
    popup->SetListIndex(0);
    popup->AddRow(QStringLiteral("three"));   // the selection stays
    EXPECT_EQ(popup->ListIndex(), 0);
    popup->DeleteAllRows();
    // Traced: row 1 gives 1, its repeat nothing, row 7 of two rows gives -1, row 0 gives 0, and
    // emptying the list takes the selection back to -1. Losing the selection is a change like the
    // others.
    EXPECT_EQ(seen, (std::vector<int>{1, -1, 0, -1}));
    EXPECT_EQ(popup->ListCount(), 0);
    EXPECT_THROW(popup->List(0), OutOfBoundsException);
}

TEST(RadioButton, ButtonsOfOneHolderExcludeEachOtherAndActOnlyWhenSelected)
{
    auto holder = RectControl::Make<ContainerControl>(nullptr);
    auto other = RectControl::Make<ContainerControl>(nullptr);
    std::vector<QString> seen;
    const auto radio = [&](ContainerControl *in, const char *name) {
        auto r = RectControl::Make<RadioButton>(in);
        // The name is captured by value because the parameter is gone by the time the handler
        // runs; the literal it points to lasts.
        r->SetActionHandler([&seen, name] { seen.push_back(QString::fromLatin1(name)); });
        return r;
    };
    auto a = radio(holder.get(), "a"), b = radio(holder.get(), "b"), elsewhere = radio(other.get(), "x");

    a->SetValue(true);
    a->SetValue(true);   // already selected: nothing
    // Selecting b deselects a, but that runs no handler of a: the list holds "a" only once.
    b->Push();
    elsewhere->SetValue(true);
    EXPECT_FALSE(a->Value());
    EXPECT_TRUE(b->Value());
    EXPECT_TRUE(elsewhere->Value());
    // Without the disabling, pushing a would select it again and add a second "a" to the list.
    b->SetEnabled(false);
    a->SetEnabled(false);
    a->Push();   // disabled: nothing
    EXPECT_EQ(seen, (std::vector<QString>{"a", "b", "x"}));
}

TEST(Slider, ValueChangedFollowsChangesOfCodeAndUserWithinTheRange)
{
    auto slider = RectControl::Make<Slider>();
    slider->SetMinimum(10);
    slider->SetMaximum(50);
    slider->SetLineStep(1);
    slider->SetPageStep(20);
    slider->SetValue(10);
    std::vector<int> seen;
    // Installed after the range and the first value are set, so that the setting up leaves no
    // entries.
    slider->SetValueChangedHandler([&] { seen.push_back(slider->Value()); });

    slider->SetValue(30);
    slider->SetValue(30);
    slider->SetValue(90);   // brought into the range
    // Acts as the user's page step would: from 50, where 90 was cut off, down by 20 to 30. The
    // cast holds only while the control's widget is a QSlider.
    static_cast<QSlider &>(slider->Widget()).triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(seen, (std::vector<int>{30, 50, 30}));
    slider->SetLiveScroll(false);
    EXPECT_FALSE(slider->LiveScroll());
}

TEST(OpenDialog, OffersOnlyTheTypesTheSystemKnowsAndTestsAnswerIt)
{
    OpenDialog dialog;
    dialog.Filter = QStringLiteral("image/png;image/x-no-such-type;image/jpeg;image/png;");
    // The unknown type, the repeated one and the empty entry after the last semicolon drop out;
    // the others keep their order.
    EXPECT_EQ(dialog.KnownMimeTypes(), QStringList({"image/png", "image/jpeg"}));

    const FolderItemRef answer = FolderItem::FromPath(QStringLiteral("/tmp/picked.png"));
    QString seenTitle;
    OpenDialog::SetAnswererForTesting([&](const OpenDialog &d) {
        seenTitle = d.Title;
        return answer;
    });
    dialog.Title = QStringLiteral("Pick");
    EXPECT_EQ(dialog.ShowModal(), answer);
    EXPECT_EQ(seenTitle, "Pick");
    OpenDialog::SetAnswererForTesting({});
}

TEST(SelectColor, AConfirmedColourReplacesTheOneGivenAndACancelKeepsIt)
{
    std::optional<Color> answer;
    QString prompt;
    // The answer is captured by reference, so assigning it later changes what the next call
    // returns. While it is empty it stands for a cancel.
    SetSelectColorAnswererForTesting([&](const Color &, const QString &p) {
        prompt = p;
        return answer;
    });
    Color colour = Color::FromRGB(1, 2, 3);
    EXPECT_FALSE(SelectColor(colour, QStringLiteral("Which?")));
    EXPECT_EQ(colour, Color::FromRGB(1, 2, 3));
    EXPECT_EQ(prompt, "Which?");
    answer = Color::FromRGB(9, 8, 7);
    EXPECT_TRUE(SelectColor(colour, QString()));
    EXPECT_EQ(colour, Color::FromRGB(9, 8, 7));
    SetSelectColorAnswererForTesting({});
}

TEST(BevelButton, ShowsItsIconCentredOnTheFace)
{
    auto button = RectControl::Make<BevelButton>();
    button->SetBounds(0, 0, 45, 25);
    auto icon = Picture::Create(37, 17);
    icon->Graphics().ForeColor = Color::FromRGB(255, 0, 0);
    icon->Graphics().FillRect(0, 0, 37, 17);
    button->SetIcon(icon);
    EXPECT_EQ(button->Icon(), icon);

    QImage face(45, 25, QImage::Format_RGB32);
    // A new QImage holds undefined pixels; the white fill makes the check of the corner mean
    // something.
    face.fill(Qt::white);
    button->Widget().render(&face);
    // The icon leaves (45 - 37) / 2 = 4 pixels at the sides and (25 - 17) / 2 = 4 above and below.
    // It covers 4 to 40 across and 4 to 20 down: (22, 12) is its middle, (1, 1) lies outside.
    EXPECT_EQ(QColor(face.pixel(22, 12)), QColor(255, 0, 0));
    EXPECT_NE(QColor(face.pixel(1, 1)), QColor(255, 0, 0));
}
