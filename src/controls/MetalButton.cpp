/*
 * Prepares a push button's normal, disabled and pressed pictures and draws one of them at each
 * paint. MakeButton copies the ends of the skin's template unchanged, stretches its middle to the
 * button's width, and adds icon, menu arrow and caption. The setters of these parts only store
 * their value until Open has run; later they rebuild the pictures, as Paint does after a change of
 * size. A press sets state to 2, a release inside raises Event_Action, and Paint chooses the
 * picture by state and Enabled.
 */
#include "controls/MetalButton.h"

#include "controls/ControlPictures.h"
#include "controls/RectControlExtensions.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/PixelMath.h"

#include <algorithm>

namespace {
constexpr int kScreenDepth = 32;
constexpr int kMaskDepth = 8;
constexpr int kArrowBorder = 16;
const Color kWhite = Color::FromInteger(0xFFFFFF);
const Color kBlack = Color::FromInteger(0x000000);
const Color kGrey = Color::FromInteger(0x808080);

// left and right are the widths of the template's ends, which are copied without stretching.
struct SkinPictures {
    const char *tpl;
    const char *pressed;
    const char *mask;
    int left;
    int right;
};

// Only the glass skin has a pressed template of its own for a button with a menu arrow; the other
// skins ignore withArrow.
SkinPictures skinPictures(int skin, bool withArrow)
{
    switch (skin) {
    case 1:
        return {"GlassButtonTemplate", withArrow ? "GlassButtonMenuPressedTemplate" : "GlassButtonPressedTemplate",
                "GlassButtonTemplateMask", 10, 10};
    case 2:
        return {"SolidMetalButtonTemplate", "SolidMetalButtonPressedTemplate", "SolidMetalButtonTemplateMask", 6, 6};
    case 3: return {"ToolbarButtonTemplate", "ToolbarButtonPressedTemplate", "ToolbarButtonTemplateMask", 6, 6};
    default:
        // Skin 0, and the metal look for a value that names no skin.
        return {"MetalButtonTemplate", "MetalButtonPressedTemplate", "MetalButtonTemplateMask", 6, 6};
    }
}

PictureRef picture(const char *name)
{
    return ControlPictures::Get(QLatin1String(name));
}

}

MetalButton::MetalButton(ControlHolder holder) : SkinnedButton(holder)
{
    SetAccessibleRole(AccessibleRole::Button);
}

QString MetalButton::AccessibleText() const
{
    const QString name = AccessibleName();
    return name.isEmpty() ? mCaption : name;
}

void MetalButton::SetCaption(const QString &caption)
{
    // Worked out before the old caption is overwritten. A name set explicitly hides the caption in
    // AccessibleText, so a new caption is then no new name.
    const bool renamed = caption != mCaption && AccessibleName().isEmpty();
    mCaption = caption;
    if (renamed)
        NotifyAccessibleName();
    if (Inited) {
        MakeButton();
        Invalidate(true);
    }
}

void MetalButton::SetIcon(const PictureRef &icon)
{
    mIcon = icon;
    if (Inited) {
        MakeButton();
        Invalidate(true);
    }
}

void MetalButton::SetTextFont(const QString &font)
{
    mTextFont = font;
    if (Inited) {
        MakeButton();
        Invalidate(true);
    }
}

PictureRef MetalButton::IconDisabled()
{
    // Without an icon DimPicture returns null, so the slot stays empty and an icon set later is
    // still picked up.
    if (!mIconDisabled)
        mIconDisabled = DimPicture(mIcon);
    return mIconDisabled;
}

void MetalButton::SetIconDisabled(const PictureRef &icon)
{
    mIconDisabled = icon;
    if (Inited) {
        MakeButton();
        Invalidate(true);
    }
}

// Where the caption's space begins: a border of 6 and an icon 16 wide give 22.
int MetalButton::TextOffset() const
{
    return LeftBorderWidth + (mIcon ? mIcon->Width() : 0);
}

void MetalButton::cutBorders(const PictureRef &tpl, const PictureRef &pressed, const PictureRef &mask)
{
    const int L = LeftBorderWidth, R = RightBorderWidth;
    const int tplW = tpl->Width(), tplH = tpl->Height();
    LeftBorder = Slice(tpl, 0, L, tplH, kScreenDepth);
    LeftBorderMask = Slice(mask, 0, L, tplH, kMaskDepth);
    // The right end starts R pixels before the template's edge: at x = 24 for a template 40 wide
    // and a border of 16.
    RightBorder = Slice(tpl, tplW - R, R, tplH, kScreenDepth);
    RightBorderMask = Slice(mask, tplW - R, R, tplH, kMaskDepth);
    LeftBorderPressed = Slice(pressed, 0, L, pressed->Height(), kScreenDepth);
    RightBorderPressed = Picture::Create(R, pressed->Height(), kScreenDepth);
    RightBorderPressed->Graphics().DrawPicture(pressed, 0, 0, R, tplH, pressed->Width() - R, 0, R, tplH);
}

void MetalButton::MakeButton()
{
    // The looks are made for the size the button has now: a paint at this size
    // shows them as they are.
    LastWidth = Width();
    LastHeight = Height();
    const SkinPictures skin = skinPictures(Skin, DrawMenuArrow);
    const PictureRef tpl = picture(skin.tpl), pr = picture(skin.pressed), msk = picture(skin.mask);
    LeftBorderWidth = skin.left;
    RightBorderWidth = DrawMenuArrow ? kArrowBorder : skin.right;
    // The borders are cut on the first call and reused, so Skin and DrawMenuArrow need their
    // values by then.
    if (!LeftBorder)
        cutBorders(tpl, pr, msk);

    const int W = Width();
    // No picture can be made at this width; Paint checks ShowButton and draws nothing.
    if (W < 1) {
        ShowButton = false;
        return;
    }
    ShowButton = true;
    const int L = LeftBorderWidth, R = RightBorderWidth;
    const int tplW = tpl->Width(), tplH = tpl->Height();
    // At a width of 100 with borders of 6, the template's middle is stretched over 88 pixels.
    const int middle = W - L - R, sourceMiddle = tplW - L - R;

    // The picture takes the template's height, not the button's; only the width is stretched.
    Button = Picture::Create(W, tplH, kScreenDepth);
    Graphics &g = Button->Graphics();
    g.DrawPicture(LeftBorder, 0, 0);
    g.DrawPicture(RightBorder, W - R, 0);
    // A button narrower than its borders has no middle.
    g.DrawPicture(tpl, L, 0, middle, tplH, L, 0, sourceMiddle, tplH);
    DrawIcon(g, false);

    Graphics &mask = Button->Mask()->Graphics();
    mask.DrawPicture(LeftBorderMask, 0, 0);
    mask.DrawPicture(RightBorderMask, W - R, 0);
    mask.DrawPicture(msk, L, 0, middle, tplH, L, 0, sourceMiddle, tplH);

    ButtonDisabled = Picture::Create(W, tplH, kScreenDepth);
    // Copied before any caption is drawn, so that the grey caption does not land on a black one.
    // The dimmed icon then goes over the normal icon that came with the copy.
    ButtonDisabled->Graphics().DrawPicture(Button, 0, 0);
    DrawIcon(ButtonDisabled->Graphics(), true);
    ButtonDisabled->Mask()->Graphics().DrawPicture(Button->Mask(), 0, 0);

    ButtonPressed = Picture::Create(W, pr->Height(), kScreenDepth);
    Graphics &p = ButtonPressed->Graphics();
    p.DrawPicture(LeftBorderPressed, 0, 0);
    p.DrawPicture(RightBorderPressed, W - R, 0);
    p.DrawPicture(pr, L, 0, middle, tplH, L, 0, sourceMiddle, tplH);
    DrawIcon(p, false);
    // The pressed look takes the outline of the normal one, which is why a skin names a single
    // mask.
    ButtonPressed->Mask()->Graphics().DrawPicture(Button->Mask(), 0, 0);

    DrawText(Button->Graphics(), 0);
    DrawText(ButtonDisabled->Graphics(), -1);
    DrawText(ButtonPressed->Graphics(), 1);
}

void MetalButton::Resized()
{
    MakeButton();
}

void MetalButton::Normal(Graphics &g)
{
    g.DrawPicture(Button, 0, pTop());
}

void MetalButton::Down(Graphics &g)
{
    g.DrawPicture(ButtonPressed, 0, pTop());
}

void MetalButton::up(Graphics &g)
{
    Normal(g);
}

void MetalButton::Disabled(Graphics &g)
{
    g.DrawPicture(ButtonDisabled, 0, pTop());
}

void MetalButton::DrawText(Graphics &g, int mode)
{
    if (mCaption.isEmpty())
        return;
    g.TextFont = mTextFont;
    g.TextSize = 0;
    g.Bold = false;
    const int offset = TextOffset();
    // The caption is centred between the icon and the right border: at width 100, offset 22, text
    // 40 and border 6 it starts at 22 + 16 = 38. A caption too long for the space starts 2 pixels
    // after the offset and runs on to the right.
    const int x =
        offset + Truncate(std::max(2.0, (g.Width() - offset - g.StringWidth(mCaption) - RightBorderWidth) / 2.0));
    const int top = Truncate(std::max(0.0, (g.Height() - g.TextHeight()) / 2.0));
    // DrawString takes the baseline, not the top of the text, hence the ascent.
    const int baseline = top + g.TextAscent();
    if (Skin == 0) {
        // The metal skin engraves its caption.
        g.ForeColor = kWhite;
        // Drawn first, one pixel right and down, so that the caption itself covers all but a light
        // edge.
        g.DrawString(mCaption, x + 1, baseline + 1);
    }
    g.ForeColor = mode < 0 ? kGrey : kBlack;
    g.DrawString(mCaption, x, baseline);
}

void MetalButton::enable(bool value)
{
    // Paint consults Enabled only in state 0; without the reset, a button disabled during a press
    // would keep its pressed look.
    state = 0;
    SetEnabled(value);
    Invalidate(true);
}

void MetalButton::DrawIcon(Graphics &g, bool disabled)
{
    if (DrawMenuArrow)
        DrawMenuArrowPicture(g, disabled);
    const PictureRef icon = disabled ? IconDisabled() : Icon();
    if (!icon)
        return;
    const int L = LeftBorderWidth, R = RightBorderWidth;
    // An icon alone is centred between the borders: at width 60 with borders 6 and 16, an icon 16
    // wide starts at 6 + 11 = 17. Beside a caption it stands at the left border, where TextOffset
    // expects it.
    const int x = mCaption.isEmpty() ? std::max(0, Truncate(L + (g.Width() - L - R - icon->Width()) / 2.0)) : L;
    const int y = Truncate(std::max(0.0, (g.Height() - icon->Height()) / 2.0) + 1);
    g.DrawPicture(icon, x, y);
}

void MetalButton::DrawMenuArrowPicture(Graphics &g, bool disabled)
{
    PictureRef arrow = MenuArrow();
    if (disabled)
        arrow = DimPicture(arrow);
    const int y = Truncate(std::max(0.0, (g.Height() - arrow->Height()) / 2.0) + 1);
    // The arrow fills the right border, which MakeButton widens to 16 for it: at width 80 it
    // starts at x = 64.
    g.DrawPicture(arrow, g.Width() - RightBorderWidth, y);
}

PictureRef MetalButton::DimPicture(const PictureRef &source)
{
    if (!source)
        return nullptr;
    const int w = source->Width(), h = source->Height();
    // The work is done on a copy because the source may be shared: the menu arrow comes from the
    // cache in ControlPictures, and painting on it would dim it for every button.
    auto copy = Picture::Create(w, h, kScreenDepth);
    copy->Graphics().DrawPicture(source, 0, 0);
    // A picture without a mask is opaque, as the copy's new mask is.
    if (const PictureRef mask = source->ExistingMask())
        copy->Mask()->Graphics().DrawPicture(mask, 0, 0);
    auto veil = Picture::Create(w, h, kScreenDepth);
    veil->Graphics().ForeColor = kWhite;
    veil->Graphics().FillRect(0, 0, w, h);
    veil->Mask()->Graphics().ForeColor = kGrey;
    veil->Mask()->Graphics().FillRect(0, 0, w, h);
    copy->Graphics().DrawPicture(veil, 0, 0);
    return copy;
}

PictureRef MetalButton::MenuArrow()
{
    return picture(Skin == 1 ? "GlassMenuArrow" : "MetalMenuArrow");
}

void MetalButton::Paint(Graphics &g)
{
    // MakeButton records the size even when the width is below 1, so an empty button is not
    // rebuilt at each paint.
    if (Width() != LastWidth || Height() != LastHeight)
        Resized();
    if (!ShowButton)
        return;
    switch (state) {
    case 1: up(g); break;
    case 2: Down(g); break;
    case 0:
        if (Enabled())
            Normal(g);
        else
            Disabled(g);
        break;
    default: break;
    }
}

void MetalButton::Open()
{
    // A button that no window holds is a window of its own, and windows composite.
    ::Window *window = RectControlExtensions::pWindow(*this);
    Composite = window ? WindowComposites(window) : true;
    // Inited is still false here, so whatever is set while opening is only stored, and the
    // pictures are built once, afterwards.
    RaiseOpen();
    MakeButton();
    Inited = true;
}

void MetalButton::redraw()
{
    if (Composite)
        Invalidate(true);
    else
        Refresh(true);
}

bool MetalButton::inside(int x, int y) const
{
    return x > 0 && x < Width() && y > 0 && y < Height();
}

bool MetalButton::MouseDown(int, int)
{
    state = 2;
    redraw();
    Event_MouseDown();
    // Tested after Event_MouseDown, which is thus raised for a disabled button too and may itself
    // change the enabling. The false result keeps KeyDown from going on to MouseUp.
    if (Enabled())
        return true;
    state = 0;
    redraw();
    return false;
}

bool MetalButton::KeyDown(const QString &key)
{
    if (key != QLatin1String(" "))
        return false;
    const int x = Width() / 2;
    const int y = Height() / 2;
    if (MouseDown(x, y))
        MouseUp(x, y);
    return true;
}

void MetalButton::MouseUp(int x, int y)
{
    if (inside(x, y)) {
        // Runs while state is still 2, so a repaint during the action shows the button pressed
        // unless the handler calls enable.
        Event_Action();
        state = 1;
        redraw();
    }
    // A release outside comes straight here: the pressed look ends and no action is raised.
    state = 0;
    redraw();
}
