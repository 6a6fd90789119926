#pragma once

#include "platform/core/LocalizedStrings.h"
#include "platform/files/FolderItem.h"
#include "platform/ui/ContainerControl.h"

#include <memory>

class CheckBox;
class ColorButton;
class GridTicksSlider;
class ObjectsCanvas;
class PopupMenu;
class PushButton;
class RadioButton;
class StaticText;

// The view-options pane of the icon view: icon size, label text size, snapping
// to the grid or keeping the items arranged by a sort key (never both), the
// background (white, a colour or a picture) and whether the picture scrolls.
// There is no OK: every change goes at once to the bound view, which reports it
// to its holder as an option change.
//
// InitWith binds a view and loads the controls from it with Initing raised:
// the handlers then still keep the pane's own controls in step (enabling,
// showing, the exclusion of the two arrangement boxes, the size label) but
// write nothing to the view; only the icon-size slider writes its value back,
// so that the view's icon size is the snapped one the slider shows. Until a
// view is bound nothing is written. The pane holds the view until it goes.
class CanvasViewOptions : public ContainerControl {
public:
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 355;

    explicit CanvasViewOptions(ControlHolder holder = nullptr);

    SHADEBOX_LOCALIZED(CanvasViewOptions, kIconSizeSliderLabel, "Icon size:")
    SHADEBOX_LOCALIZED(CanvasViewOptions, kSmallIconsLabel, "Small")
    SHADEBOX_LOCALIZED(CanvasViewOptions, kLargeIconsLabel, "Large")
    SHADEBOX_LOCALIZED(CanvasViewOptions, kTextSizeLabel, "Text size:")
    SHADEBOX_LOCALIZED(CanvasViewOptions, kSnapCheck, "Snap to grid")
    SHADEBOX_LOCALIZED(CanvasViewOptions, kKeepArrangedCheck, "Keep arranged by")
    SHADEBOX_LOCALIZED(CanvasViewOptions, kArrangePopupItems, "Name\rDate Modified\rDate Created\rSize\rLabel")
    SHADEBOX_LOCALIZED(CanvasViewOptions, kBackgroundLabel, "Background:")
    SHADEBOX_LOCALIZED(CanvasViewOptions, kWhiteRadio, "White")
    SHADEBOX_LOCALIZED(CanvasViewOptions, kColorRadio, "Color")
    SHADEBOX_LOCALIZED(CanvasViewOptions, kPictureRadio, "Picture")
    SHADEBOX_LOCALIZED(CanvasViewOptions, kChooseImageButton, "Choose\u2026")
    SHADEBOX_LOCALIZED(CanvasViewOptions, kScrollImage, "Scroll Image")
    // The controls' tooltips.
    SHADEBOX_LOCALIZED(CanvasViewOptions, kColorButtonName, "Background color")
    SHADEBOX_LOCALIZED(CanvasViewOptions, kIconSizeHelp, "The size of the icons")
    SHADEBOX_LOCALIZED(CanvasViewOptions, kTextSizeHelp, "The size of the icons' names")
    SHADEBOX_LOCALIZED(CanvasViewOptions, kSnapHelp, "Icons moved by hand land on an invisible grid")
    SHADEBOX_LOCALIZED(CanvasViewOptions, kKeepArrangedHelp, "Keep the icons in order on the grid")
    SHADEBOX_LOCALIZED(CanvasViewOptions, kArrangeHelp, "The order the icons are kept in")
    SHADEBOX_LOCALIZED(CanvasViewOptions, kWhiteHelp, "A white background")
    SHADEBOX_LOCALIZED(CanvasViewOptions, kColorHelp, "A background of one colour")
    SHADEBOX_LOCALIZED(CanvasViewOptions, kColorButtonHelp, "Choose the background colour")
    SHADEBOX_LOCALIZED(CanvasViewOptions, kPictureHelp, "A picture as the background")
    SHADEBOX_LOCALIZED(CanvasViewOptions, kChooseImageHelp, "Choose the background picture")
    SHADEBOX_LOCALIZED(CanvasViewOptions, kScrollImageHelp, "The picture scrolls with the icons")
    SHADEBOX_LOCALIZED(CanvasViewOptions, kAllPicturesFilter, "All pictures")
    SHADEBOX_LOCALIZED(CanvasViewOptions, kSelectPictureTitle, "Select a picture")
    SHADEBOX_LOCALIZED(CanvasViewOptions, kSelectPicturePrompt, "Select the picture that will appear in the background")

    bool Initing = false;
    std::shared_ptr<ObjectsCanvas> mObjCanvas;

    std::shared_ptr<StaticText> IconSizeSliderLabel;
    std::shared_ptr<StaticText> SmallIconsLabel;
    std::shared_ptr<StaticText> LargeIconsLabel;
    std::shared_ptr<StaticText> TextSizeLabel;
    std::shared_ptr<PopupMenu> TextSizePopup;
    std::shared_ptr<CheckBox> SnapCheck;
    std::shared_ptr<CheckBox> KeepArrangedCheck;
    std::shared_ptr<PopupMenu> ArrangePopup;
    std::shared_ptr<StaticText> BackgroundLabel;
    std::shared_ptr<PushButton> ChooseImageButton;
    std::shared_ptr<CheckBox> ScrollImageCheck;
    std::shared_ptr<RadioButton> WhiteRadio;
    std::shared_ptr<RadioButton> ColorRadio;
    std::shared_ptr<RadioButton> PictureRadio;
    std::shared_ptr<ColorButton> BackColorButton;
    std::shared_ptr<GridTicksSlider> IconSizeSlider;

    // Binds the pane to the view and loads every control from it.
    void InitWith(const std::shared_ptr<ObjectsCanvas> &view);

private:
    void CreateControls();
    void SetHelpTags();
    void TextSizePopup_Change();
    void SnapCheck_Action();
    void KeepArrangedCheck_Action();
    void ArrangePopup_Change();
    void ArrangePopup_Open();
    void ChooseImageButton_Action();
    // Where the picture chooser opens when no picture is in use: the user's
    // pictures folder, else the home folder.
    static FolderItemRef PicturesFolder();
    void ChooseImageButton_Open();
    void ScrollImageCheck_Action();
    void WhiteRadio_Action();
    void ColorRadio_Action();
    void PictureRadio_Action();
    void BackColorButton_ColorChanged();
    void IconSizeSlider_ValueChanged();
    void showSliderValue();
    // Shows the colour button or the picture's controls beside the radios.
    void showBackgroundControls(bool colour, bool picture);
    // Whether a handler writes to the view: bound and not loading.
    bool writing() const { return mObjCanvas && !Initing; }
};
