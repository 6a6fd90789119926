#pragma once

// An application object that serves the windows as the program's does, with
// what they ask of it recorded: for tests of windows without the whole program.

#include "platform/graphics/Picture.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "windows/AppLinks.h"
#include "windows/ApplicationServices.h"

#include <QRect>
#include <vector>

class ServicesApp : public Application, public ApplicationServices {
public:
    bool Abandoned = false;
    bool InternalCall = false;
    QString Kept;
    std::vector<QRect> Placed;   // every frame asked of ValidateWindowPosition
    int HomePages = 0;

    bool Killed() const override { return Abandoned; }
    void AbandonLaunch() override { Abandoned = true; }
    bool IsInternalCall() const override { return InternalCall; }
    void SetInternalCall(bool value) override { InternalCall = value; }
    QString KeptPassword() const override { return Kept; }
    void KeepPassword(const QString &kept) override { Kept = kept; }
    bool SaveData(MainWindow &) override { return true; }
    // Gives the window the frame asked for, as it is.
    void ValidateWindowPosition(Window &window, int left, int top, int width, int height) override
    {
        Placed.emplace_back(left, top, width, height);
        window.SetBounds(QRect(left, top, width, height));
    }
    int CurrentScreen(const Window &) override { return 0; }
    PictureRef ApplicationIcon() const override { return Picture::Named(QStringLiteral("AppIcon")); }
    void GoHome(bool) override { ++HomePages; }

    // The links the windows under test are made with, to whatever the test's
    // application object serves.
    AppLinks Links() { return AppLinks::Of(*this, mLifeline); }

private:
    Lifeline mLifeline;
};
