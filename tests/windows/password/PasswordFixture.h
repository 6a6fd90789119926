#pragma once

// The password windows over a small application that keeps the password and the
// start-up flags, with dialogs and beeps scripted.

#include "platform/graphics/Picture.h"
#include "platform/ui/Application.h"
#include "platform/ui/EditField.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/Window.h"
#include "support/Seams.h"
#include "windows/AppLinks.h"
#include "windows/ApplicationServices.h"

#include <QApplication>
#include <QImage>
#include <QRect>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>
#include <initializer_list>
#include <utility>

namespace PasswordFixture {

class PasswordApp : public Application, public ApplicationServices {
public:
    QString Kept;
    bool Abandoned = false;
    int InternalCalls = 0;

    bool Killed() const override { return Abandoned; }
    void AbandonLaunch() override { Abandoned = true; }
    bool IsInternalCall() const override { return InternalCalls > 0; }
    void SetInternalCall(bool value) override { InternalCalls += value ? 1 : 0; }
    QString KeptPassword() const override { return Kept; }
    void KeepPassword(const QString &kept) override { Kept = kept; }
    bool SaveData(MainWindow &) override { return false; }
    void ValidateWindowPosition(Window &, int, int, int, int) override {}
    int CurrentScreen(const Window &) override { return 0; }
    PictureRef ApplicationIcon() const override { return nullptr; }
    void GoHome(bool) override {}

    // The links the windows under test are made with.
    AppLinks Links() { return AppLinks::Of(*this, mLifeline); }

    // The open window of the given class, if any.
    template <class W>
    std::shared_ptr<W> Open() const
    {
        for (int i = 0; i < WindowCount(); ++i) {
            if (auto *w = dynamic_cast<W *>(WindowAt(i)); w && w->IsOpen())
                return std::dynamic_pointer_cast<W>(w->shared_from_this());
        }
        return nullptr;
    }

private:
    Lifeline mLifeline;
};

// Types the text into the field as the keyboard would, after emptying it.
inline void Type(EditField &field, const QString &text)
{
    field.SetText(QString());
    QTest::keyClicks(&field.Widget(), text);
}

inline void Enter(EditField &field, PushButton &ok, const QString &text)
{
    Type(field, text);
    ok.Push();
}

// Each control where the layout puts it: left, top, width and height.
inline void ExpectLayout(std::initializer_list<std::pair<RectControl *, QRect>> layout)
{
    for (const auto &[control, bounds] : layout)
        EXPECT_EQ(QRect(control->Left(), control->Top(), control->Width(), control->Height()), bounds);
}

// Whether the picture is the program's picture of that name.
inline bool IsPicture(const PictureRef &picture, const char *name)
{
    const PictureRef expected = Picture::Named(QString::fromLatin1(name));
    return picture && expected && picture->ToQImage() == expected->ToQImage();
}

// Makes the window the active one, where the keyboard's shortcuts go; true
// once it is.
inline bool Activate(Window &w)
{
    QApplication::setActiveWindow(w.Widget());
    return RunLoopUntil([&] { return QApplication::activeWindow() == w.Widget(); }, 2000);
}

// A press delivered as the window system delivers it, so that a modal window in
// the way blocks it.
inline void ClickThroughWindowSystem(Window &w)
{
    QTest::mouseClick(w.Widget()->windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 120));
}

struct Test : ::testing::Test {
    PasswordApp app;
    DialogScript dialogs;
    BeepCounter beeps;
    Watchdog watchdog{20000};

    void SetUp() override { Window::SetCanPlaceWindowsForTesting(1); }
    void TearDown() override
    {
        Window::SetCanPlaceWindowsForTesting(-1);
        EXPECT_FALSE(watchdog.Fired);
    }
};

}   // namespace PasswordFixture
