#pragma once

#include "platform/ui/CheckBox.h"
#include "platform/ui/StaticText.h"

#include <QString>
#include <functional>
#include <memory>

class ContainerControl;
class PopupMenu;

// What the two view-options panes build their controls from.
namespace PaneControls {

// A check box whose Action runs the handler it is given.
class HandledCheckBox : public CheckBox {
public:
    using CheckBox::CheckBox;
    void SetActionHandler(std::function<void()> handler) { mHandler = std::move(handler); }

protected:
    void Action() override
    {
        if (mHandler)
            mHandler();
    }

private:
    std::function<void()> mHandler;
};

// Raises a pane's Initing flag for as long as it lives, so that loading the
// controls writes nothing back, and lowers it however the loading ends.
class Loading {
public:
    explicit Loading(bool &initing) : mFlag(initing) { mFlag = true; }
    ~Loading() { mFlag = false; }
    Loading(const Loading &) = delete;
    Loading &operator=(const Loading &) = delete;

private:
    bool &mFlag;
};

// A one-line label of the pane in the given font ("System", "SmallSystem").
std::shared_ptr<StaticText> Label(ContainerControl *pane, const QString &text, int left, int top, int width, int height,
                                  const QString &font = QStringLiteral("System"),
                                  StaticText::TextAlign align = StaticText::TextAlign::Left);

// A label's text as the name of the control it stands beside: without the
// colon that ends it.
QString NameOf(QString label);

// The seven rows of a text-size pop-up: row i is i + 10 points, as "10 pt".
void AddTextSizeRows(PopupMenu &popup);
constexpr int kSmallestTextSize = 10;

}
