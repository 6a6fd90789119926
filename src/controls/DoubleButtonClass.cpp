/*
 * Draws a two-segment switch and turns clicks and keys into segment actions. A press records its
 * segment in Region and sets state to 2; a release inside that segment raises Event_Action and,
 * while Sticky, moves ActiveRegion. Paint picks the look from state and builds on the picture that
 * MakeButton leaves in Button, with both icons drawn on it. Missing selected and disabled icons
 * are filled in on first request and kept in their slots.
 */
#include "controls/DoubleButtonClass.h"

#include "controls/ControlPictures.h"
#include "base/GraphicModule.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/PixelMath.h"

#include <algorithm>
#include <utility>

namespace {
constexpr int kScreenDepth = 32;
constexpr int kSplit = 26;
// The dark veil of a pressed segment reaches one pixel into segment 1.
constexpr int kLeftVeilWidth = 27;
const Color kBlack = Color::FromInteger(0x000000);
const Color kWhite = Color::FromInteger(0xFFFFFF);
const Color kVeilMask = Color::FromInteger(0xC4C4C4);
const Color kDimMask = Color::FromInteger(0x808080);

PictureRef picture(const char *name)
{
    return ControlPictures::Get(QLatin1String(name));
}

// The mask is one grey throughout, so drawing the result lays an even veil of the colour over what
// is beneath it.
PictureRef filled(int width, int height, Color colour, Color maskGrey)
{
    auto result = Picture::Create(width, height, kScreenDepth);
    result->Graphics().ForeColor = colour;
    result->Graphics().FillRect(0, 0, width, height);
    result->Mask()->Graphics().ForeColor = maskGrey;
    result->Mask()->Graphics().FillRect(0, 0, width, height);
    return result;
}

// The icon with half-opaque white laid over it, keeping its shape.
PictureRef derivedDisabled(const PictureRef &icon)
{
    const int w = icon->Width(), h = icon->Height();
    auto result = Picture::Create(w, h, kScreenDepth);
    result->Graphics().DrawPicture(icon, 0, 0);
    if (const PictureRef mask = icon->ExistingMask())
        result->Mask()->Graphics().DrawPicture(mask, 0, 0);
    result->Graphics().DrawPicture(filled(w, h, kWhite, kDimMask), 0, 0);
    return result;
}
}

DoubleButtonClass::DoubleButtonClass(ControlHolder holder) : SkinnedButton(holder)
{
    SetAccessibleRole(AccessibleRole::Grouping);
}

void DoubleButtonClass::SetValue(int v)
{
    Region = v;
    // The action runs before ActiveRegion changes: going from 0 to 1, a handler receives 1 while
    // Value() still gives 0. MouseUp keeps the same order.
    Event_Action(v);
    if (Sticky)
        chosen(v);
    redraw();
}

// The segments are the parts checked: the one left and the one chosen are
// told, the switch itself has no checked state.
void DoubleButtonClass::chosen(int segment)
{
    // Stored before the notifications, because AccessiblePartAt reads ActiveRegion: a listener
    // that asks for the parts at once finds the new checked state.
    const int left = std::exchange(ActiveRegion, segment);
    if (left == segment || !valid(segment))
        return;
    if (valid(left))
        NotifyAccessibleChecked(left);
    NotifyAccessibleChecked(segment);
    NotifyAccessibleFocus(segment);
}

QString DoubleButtonClass::SegmentName(int segment) const
{
    return valid(segment) ? mSegmentNames[std::size_t(segment)] : QString();
}

void DoubleButtonClass::SetSegmentName(int segment, const QString &name)
{
    if (valid(segment))
        mSegmentNames[std::size_t(segment)] = name;
}

AccessiblePart DoubleButtonClass::AccessiblePartAt(int index) const
{
    AccessiblePart part;
    if (!valid(index))
        return part;
    part.role = Sticky ? AccessibleRole::RadioButton : AccessibleRole::Button;
    part.name = mSegmentNames[std::size_t(index)];
    part.enabled = Enabled(index);
    part.checkable = Sticky;
    part.checked = Sticky && ActiveRegion == index;
    part.selectable = Sticky;
    part.selected = part.checked;
    part.focused = AccessibleFocusedPart() == index;
    // The parts meet at the split: in a switch 60 pixels wide, segment 0 covers 0 to 25 and
    // segment 1 starts at 26 with a width of 34. A switch narrower than the split gives segment 1
    // a width of 0, not a negative one.
    part.left = index == 0 ? 0 : kSplit;
    part.width = index == 0 ? kSplit : std::max(0, Width() - kSplit);
    part.height = Height();
    return part;
}

int DoubleButtonClass::BorderWidth() const
{
    return Skin == 0 ? 5 : 3;
}

// Gives a segment for every x, even one outside the switch: -5 is in segment 0 and 500 in segment
// 1. The bounds are tested by inRegion.
int DoubleButtonClass::GetRegion(int x) const
{
    return x < kSplit ? 0 : 1;
}

// Tests the segment that was pressed, not the one under the pointer: with Region 0, x = 30 is
// outside although it lies on the switch. Sliding to the other segment before the release
// therefore cancels the click.
bool DoubleButtonClass::inRegion(int x) const
{
    switch (Region) {
    case 0: return x > 0 && x < kSplit;
    case 1: return x >= kSplit && x <= Width();
    default: return false;
    }
}

bool DoubleButtonClass::inside(int x, int y) const
{
    return y > 0 && y < Height() && inRegion(x);
}

void DoubleButtonClass::redraw()
{
    if (HolderComposites())
        Invalidate(true);
    else
        Refresh(true);
}

// --- icons

void DoubleButtonClass::storeIcon(std::array<PictureRef, 2> &slot, int segment, const PictureRef &picture)
{
    if (!valid(segment))
        return;
    // A null picture empties the slot, and the getters of the selected and disabled looks then
    // fill it again at the next request.
    slot[std::size_t(segment)] = picture;
    if (Inited)
        redraw();
}

void DoubleButtonClass::SetIcon(int segment, const PictureRef &picture)
{
    storeIcon(mIcon, segment, picture);
}

PictureRef DoubleButtonClass::Icon(int segment) const
{
    return valid(segment) ? mIcon[std::size_t(segment)] : nullptr;
}

void DoubleButtonClass::SetIconSelected(int segment, const PictureRef &picture)
{
    storeIcon(mIconSelected, segment, picture);
}

PictureRef DoubleButtonClass::IconSelected(int segment)
{
    if (!valid(segment))
        return nullptr;
    PictureRef &stored = mIconSelected[std::size_t(segment)];
    // The normal icon stands in for a missing selected one. While there is no normal icon either,
    // the slot stays null and the next call tries again.
    if (!stored)
        stored = Icon(segment);
    return stored;
}

void DoubleButtonClass::SetIconDisabled(int segment, const PictureRef &picture)
{
    storeIcon(mIconDisabled, segment, picture);
}

PictureRef DoubleButtonClass::IconDisabled(int segment)
{
    if (!valid(segment))
        return nullptr;
    PictureRef &stored = mIconDisabled[std::size_t(segment)];
    // Derived once and then kept, so that a paint does not compose the dimmed icon again.
    if (!stored && Icon(segment))
        stored = derivedDisabled(Icon(segment));
    return stored;
}

void DoubleButtonClass::SetIconSelectedDisabled(int segment, const PictureRef &picture)
{
    storeIcon(mIconSelectedDisabled, segment, picture);
}

PictureRef DoubleButtonClass::IconSelectedDisabled(int segment)
{
    if (!valid(segment))
        return nullptr;
    PictureRef &stored = mIconSelectedDisabled[std::size_t(segment)];
    if (!stored) {
        // IconSelected may itself fall back on the normal icon, so a switch that is given only
        // normal icons still has all four looks.
        if (const PictureRef selected = IconSelected(segment))
            stored = derivedDisabled(selected);
    }
    return stored;
}

// --- enabling

bool DoubleButtonClass::Enabled(int segment) const
{
    return valid(segment) && mEnabled[std::size_t(segment)];
}

void DoubleButtonClass::SetEnabled(int segment, bool value)
{
    state = 0;
    // The validity test comes first and guards the index; exchange then returns the old flag, so
    // the notification goes out only when the value really changes.
    const bool changed = valid(segment) && std::exchange(mEnabled[std::size_t(segment)], value) != value;
    redraw();
    if (changed)
        NotifyAccessibleEnabled(segment);
}

void DoubleButtonClass::SetAllEnabled(bool value)
{
    // Paint looks at Enabled only in state 0, so without this reset a switch disabled during a
    // press would still be drawn as pressed.
    state = 0;
    // This is the flag of the switch as a whole. The flags of the segments keep their values: a
    // segment disabled by itself stays so after SetAllEnabled(true).
    SetEnabled(value);
    redraw();
}

bool DoubleButtonClass::pressable(int segment) const
{
    return Enabled() && Enabled(segment);
}

// --- drawing

PictureRef DoubleButtonClass::MakeButton()
{
    const bool toolbar = Skin != 0;
    const char *name = toolbar ? "DoubleToolbarButton" : "DoubleButton";
    // The active templates are for a sticky switch only; otherwise, or when ActiveRegion is no
    // segment, the plain template is used.
    if (Sticky && ActiveRegion == 0)
        name = toolbar ? "DoubleToolbarButtonActiveLeft" : "DoubleButtonActiveLeft";
    else if (Sticky && ActiveRegion == 1)
        name = toolbar ? "DoubleToolbarButtonActiveRight" : "DoubleButtonActiveRight";
    const PictureRef tpl = picture(name);
    const PictureRef mask = picture(toolbar ? "DoubleToolbarButtonMask" : "DoubleButtonMask");

    Button = Masked(tpl, mask, kScreenDepth);
    DrawIcon(Button->Graphics());
    return Button;
}

void DoubleButtonClass::DrawIcon(Graphics &g)
{
    DrawIcon(0, g);
    DrawIcon(1, g);
}

void DoubleButtonClass::DrawIcon(int segment, Graphics &g)
{
    if (!valid(segment))
        return;
    const bool selected = segment == ActiveRegion;
    PictureRef icon;
    if (Enabled() && Enabled(segment))
        icon = selected ? IconSelected(segment) : Icon(segment);
    else
        icon = selected ? IconSelectedDisabled(segment) : IconDisabled(segment);
    if (!icon)
        return;
    const int border = BorderWidth();
    // Each icon is centred in its own box. With a border of 5, segment 0 has a box of 21 pixels
    // from x = 5, and an icon 16 wide lands at 5 + 2.5, cut to 7. An icon wider than its box
    // starts at the box's left edge.
    const int boxX = segment == 0 ? border : kSplit;
    const int boxWidth = segment == 0 ? kSplit - border : g.Width() - border - kSplit;
    const int x = Truncate(boxX + std::max(0.0, (boxWidth - icon->Width()) / 2.0));
    const int y = Truncate(std::max(0.0, (g.Height() - icon->Height()) / 2.0) + 1);
    g.DrawPicture(icon, x, y);
}

void DoubleButtonClass::Normal(Graphics &g)
{
    const PictureRef button = MakeButton();
    g.DrawPicture(button, 0, pTop());
}

void DoubleButtonClass::up(Graphics &g)
{
    Normal(g);
}

void DoubleButtonClass::Disabled(Graphics &g)
{
    const PictureRef dimmed = GraphicModule::DimPicture(MakeButton());
    g.DrawPicture(dimmed, 0, pTop());
}

void DoubleButtonClass::Down(Graphics &g)
{
    // SetValue can leave a number in Region that is no segment; no side is then shown pressed.
    if (!valid(Region)) {
        Normal(g);
        return;
    }
    const int stretchX = Region == 0 ? 0 : kSplit;
    const int stretchWidth = Region == 0 ? kLeftVeilWidth : Width() - kSplit;
    if (Skin == 0 || Region == ActiveRegion) {
        // The veil is painted into the button picture itself, so a fresh one is needed: on a
        // reused picture it would grow darker with every paint.
        const PictureRef button = MakeButton();
        if (stretchWidth > 0)
            button->Graphics().DrawPicture(filled(stretchWidth, button->Height(), kBlack, kVeilMask), stretchX, 0);
        g.DrawPicture(button, 0, pTop());
        return;
    }
    const PictureRef pressed =
        picture(Region == 0 ? "DoubleToolbarButtonPressedLeft" : "DoubleToolbarButtonPressedRight");
    const PictureRef mask = picture("DoubleToolbarButtonMask");
    const int w = pressed->Width(), h = pressed->Height();
    auto copy = Picture::Create(w, h, kScreenDepth);
    copy->Graphics().DrawPicture(pressed, 0, 0);
    // The mask spans both segments while the pressed picture holds one, so the matching part is
    // taken: from x = 0 for segment 0, from x = 26 for segment 1.
    copy->Mask()->Graphics().DrawPicture(mask, 0, 0, w, h, stretchX, 0, w, h);
    if (!Button)
        MakeButton();
    g.DrawPicture(Button, 0, pTop());
    g.DrawPicture(copy, stretchX, pTop());
    // The pressed picture was drawn over the icons already in Button, so they are drawn again on
    // top.
    DrawIcon(g);
}

void DoubleButtonClass::Paint(Graphics &g)
{
    switch (state) {
    case 1: up(g); break;
    case 0:
        if (Enabled())
            Normal(g);
        else
            Disabled(g);
        break;
    default: Down(g); break;
    }
}

// --- opening and the mouse

void DoubleButtonClass::Open()
{
    // Done before Event_Open, so that a segment disabled there stays disabled; flags set before
    // opening are overwritten.
    mEnabled = {true, true};
    Event_Open();
    Inited = true;
}

bool DoubleButtonClass::MouseDown(int x, int)
{
    // Recorded even for a disabled segment, because MouseUp and inRegion judge the release by the
    // segment where the press began.
    Region = GetRegion(x);
    if (pressable(Region)) {
        state = 2;
        redraw();
    }
    Event_MouseDown();
    return true;
}

bool DoubleButtonClass::KeyDown(const QString &key)
{
    int segment;
    if (key == QString(QChar(28)))
        segment = 0;
    else if (key == QString(QChar(29)))
        segment = 1;
    else if (key == QLatin1String(" "))
        segment = 1 - ActiveRegion;
    else
        return false;
    // The middle of the segment, 13 for segment 0 and 43 for segment 1 at a width of 60, so that
    // GetRegion finds the segment and the release counts as inside it.
    const int x = segment == 0 ? kSplit / 2 : (kSplit + Width()) / 2;
    const int y = Height() / 2;
    if (MouseDown(x, y))
        MouseUp(x, y);
    return true;
}

void DoubleButtonClass::MouseUp(int x, int y)
{
    // Nothing needs undoing here: a press on a disabled segment leaves state alone, and disabling
    // one during the press resets it.
    if (!pressable(Region))
        return;
    if (inside(x, y)) {
        Event_Action(Region);
        state = 1;
        if (Sticky)
            chosen(Region);
        redraw();
    }
    state = 0;
    Refresh(true);
}
