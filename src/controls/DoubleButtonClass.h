#pragma once

#include "controls/SkinnedButton.h"

#include <array>

class Graphics;

// A switch of two segments drawn from template pictures: segment 0 left of
// x = 26, segment 1 from there on. A click on a segment raises Event_Action with
// its number; a sticky switch keeps the clicked segment selected (its Value),
// drawn with the template for that segment and its selected icon. Each segment
// has its own enabling and icons in four looks; the disabled looks are derived
// from the normal ones when they are not given. Skin 0 is the plain skin, any
// other value the toolbar skin.
//
// Segment numbers other than 0 and 1 are ignored by the per-segment
// operations: reads give nil or false, writes change nothing. A click does
// nothing while the switch is disabled as a whole, as it looks.
class DoubleButtonClass : public SkinnedButton {
public:
    explicit DoubleButtonClass(ControlHolder holder = nullptr);

    // state: 2 a segment is pressed with the pointer inside it, 1 outside it.
    std::array<PictureRef, 2> mIcon;
    std::array<PictureRef, 2> mIconDisabled;
    // The segment of the current or last press, or the value last written.
    int Region = 0;
    bool Sticky = false;
    // The selected segment; changes only while Sticky.
    int ActiveRegion = 0;
    std::array<bool, 2> mEnabled{false, false};
    std::array<PictureRef, 2> mIconSelected;
    std::array<PictureRef, 2> mIconSelectedDisabled;

    int Value() const { return ActiveRegion; }
    // Selects a segment from code: raises Event_Action with v every time.
    void SetValue(int v);

    virtual void Normal(Graphics &g);
    virtual void Down(Graphics &g);
    virtual void up(Graphics &g);
    virtual void Disabled(Graphics &g);
    using RectControl::SetEnabled;
    virtual void SetEnabled(int segment, bool value);
    virtual void DrawIcon(Graphics &g);
    virtual void SetIcon(int segment, const PictureRef &picture);
    virtual PictureRef Icon(int segment) const;
    virtual void SetIconDisabled(int segment, const PictureRef &picture);
    virtual PictureRef IconDisabled(int segment);
    using RectControl::Enabled;
    virtual bool Enabled(int segment) const;
    virtual void SetAllEnabled(bool value);
    virtual int BorderWidth() const;
    virtual void SetIconSelected(int segment, const PictureRef &picture);
    virtual PictureRef IconSelected(int segment);
    virtual void SetIconSelectedDisabled(int segment, const PictureRef &picture);
    virtual PictureRef IconSelectedDisabled(int segment);
    virtual void DrawIcon(int segment, Graphics &g);

    // What assistive technology calls each segment: the switch reads as a
    // group of two buttons, the selected one checked while Sticky, and the
    // selected one has the focus while the switch has it.
    QString SegmentName(int segment) const;
    void SetSegmentName(int segment, const QString &name);
    int AccessiblePartCount() const override { return 2; }
    AccessiblePart AccessiblePartAt(int index) const override;
    int AccessibleFocusedPart() const override { return Sticky ? ActiveRegion : -1; }

    // Builds the button picture afresh, keeps it in Button and returns it.
    PictureRef MakeButton();
    int GetRegion(int x) const;
    bool inRegion(int x) const;

protected:
    void Paint(Graphics &g) final;
    void Open() final;
    bool MouseDown(int x, int y) final;
    void MouseUp(int x, int y) final;
    // While the switch has the focus: the left and right arrows press their
    // segment, Space the segment that is not selected, as a click on it would.
    bool KeyDown(const QString &key) final;

    // The switch's events.
    virtual void Event_Action(int segment) { (void)segment; }
    virtual void Event_Open() {}
    virtual void Event_MouseDown() {}

private:
    static bool valid(int segment) { return segment == 0 || segment == 1; }
    void storeIcon(std::array<PictureRef, 2> &slot, int segment, const PictureRef &picture);
    bool pressable(int segment) const;
    bool inside(int x, int y) const override;
    void redraw() override;
    // A segment became the selected one.
    void chosen(int segment);

    std::array<QString, 2> mSegmentNames;
};
