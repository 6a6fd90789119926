#pragma once

#include "platform/ui/Window.h"

#include <QString>
#include <memory>

class Canvas;
class PushButton;

// The credits: a small movable modal dialog over the about window that draws
// the names as centred lines of text. It has no Window-menu item.
class CreditsWin : public Window {
public:
    CreditsWin();
    ~CreditsWin() override;

    // The open credits window, or a new one when none is open.
    static std::shared_ptr<CreditsWin> Instance();

    // Draws the credits into g: seven centred lines, 13 points, the headings bold.
    static void DrawCredits(Graphics &g);

    std::shared_ptr<Canvas> CreditCanvas;
    std::shared_ptr<PushButton> okButton;

    void okButtonAction();

    static constexpr int kWidth = 300;
    static constexpr int kHeight = 217;

protected:
    void Event_Open() override;
    void Event_Paint(Graphics &g) override;

private:
    void Layout();
    void CreateControls();
    void AddMenuHandlers() {}
};
