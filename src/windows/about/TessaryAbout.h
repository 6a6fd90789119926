#pragma once

#include "windows/menu/DragWin.h"
#include "platform/graphics/Picture.h"
#include "windows/AppLinks.h"

#include <memory>

class AppAlertIconClass;
class Canvas;
class PushButton;
class StaticText;

// The about window: the product's name and version, the copyright notice, the
// link to the maker's home page and the application icon, on a borderless
// background picture whose mask gives the window its shape. The user drags it
// by its content. "Credits…" opens the credits window; OK, Return, File > Close
// and Command-W close it.
class TessaryAbout : public DragWin {
public:
    // Made by the application object, with the links to its services.
    explicit TessaryAbout(AppLinks links);
    ~TessaryAbout() override;

    // The open about window, or a new one for the application when none is
    // open.
    static std::shared_ptr<TessaryAbout> Instance(const AppLinks &links);

    // The background picture with its mask; nil until the window has opened.
    PictureRef p;

    std::shared_ptr<AppAlertIconClass> AppAlertIconClass1;
    std::shared_ptr<StaticText> AppNameText;
    std::shared_ptr<StaticText> AppVersionText;
    std::shared_ptr<StaticText> AppCopyrightText;
    std::shared_ptr<Canvas> CreditsButton;
    std::shared_ptr<StaticText> AppHomeText;
    std::shared_ptr<PushButton> OkButton;

    // The handlers of the controls.
    void OkButtonAction();
    void CreditsButtonMouseUp();
    void AppHomeTextMouseUp();
    void AppHomeTextMouseEnter();

    static constexpr int kDesignWidth = 398;
    static constexpr int kDesignHeight = 300;

protected:
    void Event_MenuWindowOpen() override;
    void Event_Paint(Graphics &g) override;

private:
    AppLinks mLinks;
    void Layout();
    void CreateControls();
    void AddMenuHandlers();
    // Keeps the OK button at its margins from the right and bottom edges.
    void placeOkButton();
};
