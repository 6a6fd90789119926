/*
 * Builds the icon view's options pane and carries settings both ways between its controls and the
 * bound view. The constructor gives the controls their starting values before it attaches their
 * handlers. InitWith later copies a view's settings into the controls, which runs the same
 * handlers as a user's click. A handler that affects other controls adjusts those first and only
 * then asks writing() whether the view may be changed, so loading leaves the pane consistent
 * without echoing settings back.
 */
#include "windows/viewoptions/CanvasViewOptions.h"

#include "base/GraphicModule.h"
#include "base/ImageFileTypes.h"
#include "folders/ManagedFolder.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/PixelMath.h"
#include "platform/files/SpecialFolder.h"
#include "platform/ui/OpenDialog.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/RadioButton.h"
#include "views/icons/ObjectsCanvas.h"
#include "windows/viewoptions/ColorButton.h"
#include "windows/viewoptions/GridSlider.h"
#include "windows/viewoptions/GridTicksSlider.h"
#include "windows/viewoptions/PaneControls.h"

#include <QFileInfo>
#include <algorithm>

using PaneControls::HandledCheckBox;
using PaneControls::Label;

namespace {
// A control locked to its holder's right and bottom edges.
template <class C>
void lockRightBottom(C &control)
{
    control.SetLockRight(true);
    control.SetLockBottom(true);
}

std::shared_ptr<HandledCheckBox> checkBox(ContainerControl *pane, const QString &caption, int left, int top, int width)
{
    auto box = RectControl::Make<HandledCheckBox>(pane);
    box->SetCaption(caption);
    box->SetBounds(left, top, width, 20);
    lockRightBottom(*box);
    return box;
}

std::shared_ptr<RadioButton> radio(ContainerControl *pane, const QString &caption, int top, int width)
{
    auto button = RectControl::Make<RadioButton>(pane);
    button->SetCaption(caption);
    button->SetBounds(20, top, width, 20);
    lockRightBottom(*button);
    return button;
}
}

CanvasViewOptions::CanvasViewOptions(ControlHolder holder) : ContainerControl(holder)
{
    SetBounds(0, 0, kWidth, kHeight);
    CreateControls();
}

void CanvasViewOptions::CreateControls()
{
    IconSizeSliderLabel = Label(this, kIconSizeSliderLabel(), 20, 17, 164, 20);
    SmallIconsLabel = Label(this, kSmallIconsLabel(), 30, 71, 54, 14, QStringLiteral("SmallSystem"));
    LargeIconsLabel =
        Label(this, kLargeIconsLabel(), 127, 71, 47, 14, QStringLiteral("SmallSystem"), StaticText::TextAlign::Right);
    TextSizeLabel = Label(this, kTextSizeLabel(), 20, 99, 70, 20);

    TextSizePopup = RectControl::Make<PopupMenu>(this);
    PaneControls::AddTextSizeRows(*TextSizePopup);
    TextSizePopup->SetBounds(89, 99, 81, 20);
    TextSizePopup->SetListIndex(0);
    // Attached after row 0 is selected, so that the starting selection is not reported as a
    // change.
    TextSizePopup->SetChangeHandler([this] { TextSizePopup_Change(); });

    auto snap = checkBox(this, kSnapCheck(), 20, 135, 160);
    snap->SetActionHandler([this] { SnapCheck_Action(); });
    SnapCheck = snap;
    auto keep = checkBox(this, kKeepArrangedCheck(), 20, 157, 160);
    keep->SetActionHandler([this] { KeepArrangedCheck_Action(); });
    KeepArrangedCheck = keep;

    // Filled with the sort keys' labels as it is made, so that a row's index is
    // its sort key from the start.
    ArrangePopup = RectControl::Make<PopupMenu>(this);
    ArrangePopup->SetBounds(35, 183, 135, 20);
    ArrangePopup->SetEnabled(false);
    lockRightBottom(*ArrangePopup);
    // Needs the bounds set above, because it works out the room left in the pane from the pop-up's
    // left edge and width. It must also come before the selection of row 0, as there are no rows
    // until it has run.
    ArrangePopup_Open();
    ArrangePopup->SetListIndex(0);
    ArrangePopup->SetChangeHandler([this] { ArrangePopup_Change(); });

    BackgroundLabel = Label(this, kBackgroundLabel(), 20, 215, 100, 20);

    ChooseImageButton = RectControl::Make<PushButton>(this);
    ChooseImageButton->SetCaption(kChooseImageButton());
    ChooseImageButton->SetBounds(105, 289, 79, 20);
    ChooseImageButton->SetVisible(false);
    lockRightBottom(*ChooseImageButton);
    // Runs once the caption and the bounds are in place, since it measures the one and widens the
    // other.
    ChooseImageButton_Open();
    ChooseImageButton->SetActionHandler([this] { ChooseImageButton_Action(); });

    auto scroll = checkBox(this, kScrollImage(), 35, 318, 149);
    scroll->SetEnabled(false);
    scroll->SetActionHandler([this] { ScrollImageCheck_Action(); });
    ScrollImageCheck = scroll;

    WhiteRadio = radio(this, kWhiteRadio(), 237, 76);
    WhiteRadio->SetActionHandler([this] { WhiteRadio_Action(); });
    ColorRadio = radio(this, kColorRadio(), 263, 76);
    ColorRadio->SetActionHandler([this] { ColorRadio_Action(); });
    PictureRadio = radio(this, kPictureRadio(), 289, 82);
    PictureRadio->SetActionHandler([this] { PictureRadio_Action(); });

    BackColorButton = RectControl::Make<ColorButton>(this, 101, 260, 45, 25);
    BackColorButton->SetVisible(false);
    lockRightBottom(*BackColorButton);
    BackColorButton->SetColorChangedHandler([this] { BackColorButton_ColorChanged(); });

    IconSizeSlider = RectControl::Make<GridTicksSlider>(this);
    IconSizeSlider->SetBounds(30, 40, 144, 28);
    // The range and step come before the value, because a value is snapped to the grid in force
    // when it is set. With a step of 4, 50 lies halfway between two multiples and becomes 52; the
    // starting 64 is a multiple already and stays.
    IconSizeSlider->SetMinimum(16);
    IconSizeSlider->SetMaximum(128);
    IconSizeSlider->SetGridStep(4);
    IconSizeSlider->SetTicks(8);
    IconSizeSlider->SetValue(64);
    IconSizeSlider->SetValueChangedHandler([this] { IconSizeSlider_ValueChanged(); });
    // Comes last because it reaches through the pointers of controls made throughout this method.
    SetHelpTags();
}

void CanvasViewOptions::SetHelpTags()
{
    // Controls without captions are named by the labels beside them.
    IconSizeSlider->theSlider->SetAccessibleName(PaneControls::NameOf(kIconSizeSliderLabel()));
    TextSizePopup->SetAccessibleName(PaneControls::NameOf(kTextSizeLabel()));
    ArrangePopup->SetAccessibleName(kKeepArrangedCheck());
    BackColorButton->SetAccessibleName(kColorButtonName());

    IconSizeSlider->SetHelpTag(kIconSizeHelp());
    TextSizePopup->SetHelpTag(kTextSizeHelp());
    SnapCheck->SetHelpTag(kSnapHelp());
    KeepArrangedCheck->SetHelpTag(kKeepArrangedHelp());
    ArrangePopup->SetHelpTag(kArrangeHelp());
    WhiteRadio->SetHelpTag(kWhiteHelp());
    ColorRadio->SetHelpTag(kColorHelp());
    BackColorButton->SetHelpTag(kColorButtonHelp());
    PictureRadio->SetHelpTag(kPictureHelp());
    ChooseImageButton->SetHelpTag(kChooseImageHelp());
    ScrollImageCheck->SetHelpTag(kScrollImageHelp());
}

void CanvasViewOptions::InitWith(const std::shared_ptr<ObjectsCanvas> &view)
{
    const PaneControls::Loading loading(Initing);

    // Bound before any control is loaded: the slider's handler writes even while loading, and
    // would otherwise put the new view's icon size into the view bound before.
    mObjCanvas = view;
    IconSizeSlider->SetValue(view->ViewWidth);
    // Set here as well, so that the label is right even if the slider had this value already and
    // reported no change.
    showSliderValue();
    // A size or key without a row leaves the pop-up with none selected.
    TextSizePopup->SetListIndex(view->FontSize() - PaneControls::kSmallestTextSize);
    SnapCheck->SetValue(view->SnapToGrid());
    // A negative sort key means the items are not kept arranged. The box is then clear and the
    // pop-up rests on row 0, ready for when the box is ticked. Loaded after SnapCheck, so if a
    // view had both options on, this box's handler would clear the snap box in the pane and leave
    // the view as it was.
    KeepArrangedCheck->SetValue(view->KeepArranged() >= 0);
    ArrangePopup->SetListIndex(std::max(0, view->KeepArranged()));
    BackColorButton->SetColor(view->BackgroundColor());
    ScrollImageCheck->SetValue(view->ScrollImage());
    // The picture is tested before the colour because both flags can be set at once:
    // PictureRadio_Action leaves the colour flag as it finds it. White is what remains when
    // neither is set.
    if (view->HasBackGroundImage())
        PictureRadio->SetValue(true);
    else if (view->HasBackgroundColor())
        ColorRadio->SetValue(true);
    else
        WhiteRadio->SetValue(true);
}

void CanvasViewOptions::showSliderValue()
{
    // The label and its value apart, as every label stands from what it names.
    IconSizeSliderLabel->SetText(kIconSizeSliderLabel() + QLatin1Char(' ') + QString::number(IconSizeSlider->Value()));
}

void CanvasViewOptions::IconSizeSlider_ValueChanged()
{
    showSliderValue();
    // Also while loading: the view takes the snapped size the slider shows.
    if (mObjCanvas)
        mObjCanvas->SetIconSize(IconSizeSlider->Value());
}

void CanvasViewOptions::TextSizePopup_Change()
{
    // Turns a row back into a size, the reverse of the sum in InitWith. With no row selected, an
    // index of -1 would give a size one below the smallest on offer.
    if (writing() && TextSizePopup->ListIndex() >= 0)
        mObjCanvas->SetFontSize(TextSizePopup->ListIndex() + PaneControls::kSmallestTextSize);
}

void CanvasViewOptions::SnapCheck_Action()
{
    // Clearing the other box runs its handler too, which disables the sort pop-up and writes -1 to
    // the view, so arranging is off before snapping is turned on. The two handlers do not chase
    // each other, as each clears the other box only when its own is ticked.
    if (SnapCheck->Value())
        KeepArrangedCheck->SetValue(false);
    if (writing())
        mObjCanvas->SetSnapToGrid(SnapCheck->Value());
}

void CanvasViewOptions::KeepArrangedCheck_Action()
{
    const bool ticked = KeepArrangedCheck->Value();
    // Done before the writing() test, so that InitWith also leaves the pop-up enabled or disabled
    // to match the box.
    ArrangePopup->SetEnabled(ticked);
    if (ticked)
        SnapCheck->SetValue(false);
    if (!writing())
        return;
    // -1 turns arranging off. Otherwise the selected row's index is the sort key itself, and with
    // no row selected the view keeps the key it had.
    if (!ticked)
        mObjCanvas->SetKeepArranged(-1);
    else if (ArrangePopup->ListIndex() >= 0)
        mObjCanvas->SetKeepArranged(ArrangePopup->ListIndex(), true);
}

void CanvasViewOptions::ArrangePopup_Change()
{
    // The pop-up is enabled only while KeepArrangedCheck is ticked, so a row the user picks here
    // is a key to arrange by at once.
    if (writing() && ArrangePopup->ListIndex() >= 0)
        mObjCanvas->SetKeepArranged(ArrangePopup->ListIndex(), true);
}

void CanvasViewOptions::ArrangePopup_Open()
{
    const DictionaryRef labels = ManagedFolder::SortLabelTable();
    ArrangePopup->DeleteAllRows();
    // Rows are added in the table's own order, which KeepArranged and SetKeepArranged depend on:
    // row 2 has to be sort key 2.
    for (int i = 0; i < labels->Count(); ++i)
        ArrangePopup->AddRow(labels->ValueAt(i).StringValue());

    // A one-pixel picture serves only to provide a Graphics for measuring text in the pop-up's own
    // font and size.
    auto measure = Picture::Create(1, 1, 16);
    Graphics &g = measure->Graphics();
    g.TextFont = ArrangePopup->TextFont();
    g.TextSize = ArrangePopup->TextSize();
    int widest = 0;
    for (int row = 0; row < ArrangePopup->ListCount(); ++row)
        widest = Truncate(std::max(double(widest), g.StringWidth(ArrangePopup->List(row))));
    // Room for the widest label plus 40 pixels, but stopping 5 pixels short of the pane's right
    // edge. At left 35 in a pane 200 wide the limit is 160: a label of 110 asks for 150 and widens
    // the pop-up from 135, while one of 90 asks for 130 and leaves it alone. It never gets
    // narrower.
    const int target = std::min(Width() - ArrangePopup->Left() - 5, widest + 40);
    if (ArrangePopup->Width() < target)
        ArrangePopup->SetWidth(target);
}

void CanvasViewOptions::ChooseImageButton_Open()
{
    const int w = GraphicModule::TextWidth(ChooseImageButton->Caption(), QStringLiteral("System"), 0);
    // The same rule as for the sort pop-up, with 20 pixels beside the text. At left 105 the limit
    // is 90, so a caption 65 wide takes the button from 79 to 85, and one of 80 is held at 90.
    const int target = std::min(Width() - ChooseImageButton->Left() - 5, w + 20);
    if (ChooseImageButton->Width() < target)
        ChooseImageButton->SetWidth(target);
}

void CanvasViewOptions::ChooseImageButton_Action()
{
    if (!mObjCanvas)
        return;
    OpenDialog dialog;
    // Beside the picture in use, else in the user's pictures folder.
    if (const FolderItemRef current = mObjCanvas->BackGroundImageFile())
        dialog.InitialDirectory = current->Parent();
    else
        dialog.InitialDirectory = PicturesFolder();
    dialog.Title = kSelectPictureTitle();
    dialog.PromptText = kSelectPicturePrompt();
    dialog.Filter = ImageFileTypes::All();
    dialog.AllTypesLabel = kAllPicturesFilter();
    // A dialog that returns no file leaves the view's background as it was.
    if (const FolderItemRef chosen = dialog.ShowModal())
        mObjCanvas->SetBackGroundImageFile(chosen);
}

FolderItemRef CanvasViewOptions::PicturesFolder()
{
    const QString pictures = SpecialFolder::UserDirectory(QStringLiteral("PICTURES"));
    // The folder must exist as a directory, not just be named by the system, or the dialog would
    // be sent to a missing place.
    if (!pictures.isEmpty() && QFileInfo(pictures).isDir())
        return FolderItem::FromPath(pictures);
    return FolderItem::FromPath(SpecialFolder::Home());
}

void CanvasViewOptions::ScrollImageCheck_Action()
{
    if (!writing())
        return;
    mObjCanvas->SetScrollImage(ScrollImageCheck->Value());
    mObjCanvas->Refresh();
}

void CanvasViewOptions::showBackgroundControls(bool colour, bool picture)
{
    BackColorButton->SetVisible(colour);
    ChooseImageButton->SetVisible(picture);
    // Unlike the two buttons, this box stays visible and is only disabled when no picture is in
    // use.
    ScrollImageCheck->SetEnabled(picture);
}

void CanvasViewOptions::WhiteRadio_Action()
{
    // The controls change before the writing() test, because InitWith relies on this handler to
    // show the right ones while it loads.
    showBackgroundControls(false, false);
    if (!writing())
        return;
    // White has no flag of its own: it is the state with both the colour and the picture off.
    mObjCanvas->SetHasBackgroundColor(false);
    mObjCanvas->SetHasBackGroundImage(false);
    mObjCanvas->Refresh();
}

void CanvasViewOptions::ColorRadio_Action()
{
    showBackgroundControls(true, false);
    if (!writing())
        return;
    // The picture flag has to be cleared, since InitWith would otherwise choose the picture over
    // the colour the next time this view is loaded.
    mObjCanvas->SetHasBackGroundImage(false);
    mObjCanvas->SetHasBackgroundColor(true);
    mObjCanvas->Refresh();
}

void CanvasViewOptions::PictureRadio_Action()
{
    showBackgroundControls(false, true);
    if (!writing())
        return;
    // The colour flag is not touched; the picture takes precedence over it when the pane is
    // loaded.
    mObjCanvas->SetHasBackGroundImage(true);
    mObjCanvas->Refresh();
}

void CanvasViewOptions::BackColorButton_ColorChanged()
{
    // Raised only by the user's pick, so it writes also while loading.
    if (!mObjCanvas)
        return;
    mObjCanvas->SetBackgroundColor(BackColorButton->Color());
    mObjCanvas->Refresh();
}
