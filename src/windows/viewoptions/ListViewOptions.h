#pragma once

#include "platform/core/LocalizedStrings.h"
#include "platform/graphics/Picture.h"
#include "platform/ui/ContainerControl.h"

#include <memory>

class Canvas;
class ObjectsList;
class PopupMenu;
class RadioButton;
class StaticText;

// The view-options pane of the list view: small or big row icons (two radio
// buttons under the 16 and 32 pixel folder pictures) and the rows' text size.
// Every change goes at once to the bound list, which then rebuilds its rows.
// While InitWith loads the controls from the list (Initing) the handlers write
// nothing; until a list is bound they write nothing either.
class ListViewOptions : public ContainerControl {
public:
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 355;

    explicit ListViewOptions(ControlHolder holder = nullptr);

    SHADEBOX_LOCALIZED(ListViewOptions, kShowColumnsLabel, "Show Columns:")
    // The controls' tooltips.
    SHADEBOX_LOCALIZED(ListViewOptions, kSmallIconName, "Small icons")
    SHADEBOX_LOCALIZED(ListViewOptions, kBigIconName, "Large icons")
    SHADEBOX_LOCALIZED(ListViewOptions, kSmallIconHelp, "Small icons in the list")
    SHADEBOX_LOCALIZED(ListViewOptions, kBigIconHelp, "Large icons in the list")
    SHADEBOX_LOCALIZED(ListViewOptions, kTextSizeHelp, "The size of the text in the list")

    bool Initing = false;
    std::shared_ptr<ObjectsList> mObjList;
    PictureRef SmallIcon;
    PictureRef BigIcon;

    std::shared_ptr<StaticText> IconSizeLabel;
    std::shared_ptr<StaticText> TextSizeLabel;
    std::shared_ptr<PopupMenu> TextSizePopup;
    std::shared_ptr<RadioButton> BigIconRadio;
    std::shared_ptr<RadioButton> SmallIconRadio;
    // Kept hidden: the list's columns are not chosen here.
    std::shared_ptr<StaticText> ShowColumnsLabel;
    std::shared_ptr<Canvas> SmallFolderCanvas;
    std::shared_ptr<Canvas> BigFolderCanvas;

    // Binds the pane to the list and loads the controls from it.
    void InitWith(const std::shared_ptr<ObjectsList> &list);

    // The text size the list draws its rows in: its own size unless one was
    // chosen for it.
    static int DrawnTextSize(const ObjectsList &list);

protected:
    void Open() override;

private:
    void TextSizePopup_Change();
    void BigIconRadio_Action();
    void SmallIconRadio_Action();
    void showBigPicture(bool big);
    bool writing() const { return mObjList && !Initing; }
};
