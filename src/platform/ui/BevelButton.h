#pragma once

#include "platform/graphics/Picture.h"
#include "platform/ui/RectControl.h"

#include <QString>

// A square-cornered button with a centred caption, as toolbars and panes use.
// Action is raised when it is clicked. An icon, when it has one, is drawn
// centred on the face at its own size, through its mask.
// The Tab key reaches it (a click leaves the focus where it was), and Space
// clicks it then.
class BevelButton : public RectControl {
public:
    explicit BevelButton(ControlHolder holder = nullptr);

    QString Caption() const;
    void SetCaption(const QString &caption);
    // Clicks the button as the user would (nothing while it is disabled).
    void Push();
    PictureRef Icon() const { return mIcon; }
    void SetIcon(const PictureRef &icon);

protected:
    int TextWidthNeeded() const override;
    virtual void Action() {}

private:
    PictureRef mIcon;
};
