/*
 * Builds the list view's options pane, where the user picks small or big icons and a text size.
 * The constructor makes the controls, Open loads the two folder pictures drawn beside the radio
 * buttons, and InitWith binds a list and sets the controls from it. After that, a change made in a
 * control is written to the list and followed by a refresh. Handlers that run while InitWith is
 * loading write nothing, because writing() holds them back.
 */
#include "windows/viewoptions/ListViewOptions.h"

#include "platform/graphics/Graphics.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/RadioButton.h"
#include "views/list/ObjectsList.h"
#include "windows/viewoptions/PaneControls.h"

#include <functional>

namespace {
// A canvas that draws one of the pane's pictures at its own size.
class FolderCanvas : public Canvas {
public:
    // Takes a function rather than a picture, because the canvases are made in the constructor
    // while the pictures are loaded only in Open. Asking at each paint finds whatever the pane
    // holds by then.
    FolderCanvas(ControlHolder holder, std::function<PictureRef()> picture)
        : Canvas(holder), mPicture(std::move(picture))
    {
        // The radio button beside it carries the words.
        SetAccessibleRole(AccessibleRole::Decoration);
    }

protected:
    void Paint(Graphics &g) override
    {
        // Nothing is drawn while the pane has no picture, either before Open or when the picture
        // could not be found.
        if (const PictureRef picture = mPicture())
            g.DrawPicture(picture, 0, 0);
    }

private:
    std::function<PictureRef()> mPicture;
};

// A folder picture of the program's own, drawn through its mask.
PictureRef folderPicture(const QString &name)
{
    const PictureRef colour = Picture::Named(QStringLiteral("items/") + name);
    if (!colour)
        return nullptr;
    // Drawn into a new picture, so that the mask is applied to this copy and not to the picture
    // that Named returned.
    auto picture = Picture::Create(colour->Width(), colour->Height());
    picture->Graphics().DrawPicture(colour, 0, 0);
    // Without a mask picture the copy is still returned, with its mask left as created.
    if (const PictureRef mask = Picture::Named(QStringLiteral("items/") + name + QStringLiteral("Mask")))
        picture->Mask()->Graphics().DrawPicture(mask, 0, 0);
    return picture;
}

std::shared_ptr<RadioButton> captionlessRadio(ContainerControl *pane, int left)
{
    auto radio = RectControl::Make<RadioButton>(pane);
    radio->SetBounds(left, 58, 20, 20);
    return radio;
}
}

ListViewOptions::ListViewOptions(ControlHolder holder) : ContainerControl(holder)
{
    SetBounds(0, 0, kWidth, kHeight);
    IconSizeLabel = PaneControls::Label(this, QStringLiteral("Icon size:"), 20, 32, 69, 20);
    TextSizeLabel = PaneControls::Label(this, QStringLiteral("Text size:"), 20, 99, 70, 20);

    TextSizePopup = RectControl::Make<PopupMenu>(this);
    PaneControls::AddTextSizeRows(*TextSizePopup);
    TextSizePopup->SetBounds(89, 99, 81, 20);
    TextSizePopup->SetListIndex(0);
    TextSizePopup->SetChangeHandler([this] { TextSizePopup_Change(); });

    BigIconRadio = captionlessRadio(this, 149);
    BigIconRadio->SetActionHandler([this] { BigIconRadio_Action(); });
    SmallIconRadio = captionlessRadio(this, 101);
    SmallIconRadio->SetActionHandler([this] { SmallIconRadio_Action(); });

    ShowColumnsLabel = PaneControls::Label(this, kShowColumnsLabel(), 20, 138, 110, 20);
    ShowColumnsLabel->SetVisible(false);

    // The function reads the member through the pane at paint time; capturing the picture itself
    // here would keep the null it holds now.
    SmallFolderCanvas = RectControl::Make<FolderCanvas>(this, [this] { return SmallIcon; });
    SmallFolderCanvas->SetBounds(102, 36, 16, 16);
    BigFolderCanvas = RectControl::Make<FolderCanvas>(this, [this] { return BigIcon; });
    BigFolderCanvas->SetBounds(142, 20, 32, 32);

    // The radio buttons have pictures beside them, no captions: their names
    // are words.
    SmallIconRadio->SetAccessibleName(kSmallIconName());
    BigIconRadio->SetAccessibleName(kBigIconName());
    TextSizePopup->SetAccessibleName(PaneControls::NameOf(TextSizeLabel->Text()));

    SmallIconRadio->SetHelpTag(kSmallIconHelp());
    SmallFolderCanvas->SetHelpTag(kSmallIconHelp());
    BigIconRadio->SetHelpTag(kBigIconHelp());
    BigFolderCanvas->SetHelpTag(kBigIconHelp());
    TextSizePopup->SetHelpTag(kTextSizeHelp());
}

void ListViewOptions::Open()
{
    SmallIcon = folderPicture(QStringLiteral("SmallFolderIcon"));
    BigIcon = folderPicture(QStringLiteral("BigFolderIcon"));
}

int ListViewOptions::DrawnTextSize(const ObjectsList &list)
{
    // A custom size counts only when it is above 0. With a custom size of 0 and a text size of 12
    // the result is 12; with a custom size of 14 it is 14.
    return list.CustomTextSize > 0 ? list.CustomTextSize : list.TextSize();
}

void ListViewOptions::InitWith(const std::shared_ptr<ObjectsList> &list)
{
    // Raised before the first control is set, so that the handlers set off below do not write the
    // list's own settings back to it.
    const PaneControls::Loading loading(Initing);

    mObjList = list;
    if (list->ShowBigPicture())
        BigIconRadio->SetValue(true);
    else
        SmallIconRadio->SetValue(true);
    // A size without a row leaves the pop-up with none selected.
    TextSizePopup->SetListIndex(DrawnTextSize(*list) - PaneControls::kSmallestTextSize);
}

void ListViewOptions::showBigPicture(bool big)
{
    // Both radio handlers end here, so this one test covers them while loading and before a list
    // is bound.
    if (!writing())
        return;
    mObjList->SetShowBigPicture(big);
    mObjList->Refresh();
}

void ListViewOptions::SmallIconRadio_Action()
{
    showBigPicture(false);
}

void ListViewOptions::BigIconRadio_Action()
{
    showBigPicture(true);
}

void ListViewOptions::TextSizePopup_Change()
{
    // With no row selected there is no size to write: an index of -1 would come out one below the
    // smallest size offered.
    if (!writing() || TextSizePopup->ListIndex() < 0)
        return;
    mObjList->SetTextSize(TextSizePopup->ListIndex() + PaneControls::kSmallestTextSize);
    mObjList->Refresh();
}
