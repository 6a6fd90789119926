#pragma once

#include "platform/graphics/Picture.h"
#include "platform/ui/Canvas.h"

#include <QString>

// A pane button of a preferences window: an icon over a centred caption, drawn
// through the icon's mask. The pane buttons of a window are exclusive: selecting
// one (by a click or by setting selected) deselects the others and raises its
// Action; a selected button is drawn on a grey fill, a disabled one at half
// strength. The owner fills in prfIndex, Icon, IconMask and caption in
// ButtonOpen; a button left without Icon or IconMask cannot be drawn, and the
// program says so and quits.
class PrefButton : public Canvas {
public:
    // name: the control's name, as the missing-picture message gives it.
    PrefButton(ControlHolder holder, const QString &name);

    QString Name;
    QString caption;
    PictureRef Icon;
    PictureRef IconMask;
    int prfIndex = 0;   // the pane number counted from 1, for the owner

    bool selected() const { return mSelected; }
    void setSelected(bool value);

    // Read as the tab of its pane, by its caption, checked while selected.
    QString AccessibleText() const override { return caption; }
    bool AccessibleChecked() const override { return mSelected; }

    // The button's face without the selection fill: icon and caption through
    // their mask, at half strength when the button is disabled.
    PictureRef normal() const;

    // The height of the caption band at the bottom, and the caption's baseline
    // above the bottom edge.
    static constexpr int kCaptionBand = 15;
    static constexpr int kBaselineFromBottom = 5;

protected:
    // Raised when the button opens, for the owner to fill it in.
    virtual void ButtonOpen() {}
    // Raised when the button becomes selected.
    virtual void Action() {}

    void Open() override;
    bool MouseDown(int x, int y) override;
    // Space selects the button while it has the focus, as a click does.
    bool KeyDown(const QString &key) override;
    void Paint(Graphics &g) override;
    void ApplyEnabled(bool value) override;

private:
    bool mSelected = false;
};
