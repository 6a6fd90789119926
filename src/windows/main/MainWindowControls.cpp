// The main window's toolbar, status line and views: how they are built and set
// up, and the gear menu's items.
#include "windows/main/MainWindow.h"

#include "base/MenuItemNames.h"
#include "base/MenuLocales.h"
#include "base/GlobalLocales.h"
#include "base/IndexedMenu.h"
#include "controls/ControlPictures.h"
#include "controls/DoubleButtonClass.h"
#include "controls/MetalButton.h"
#include "controls/MetalMenu.h"
#include "folders/ManagedFolder.h"
#include "platform/threads/Timer.h"
#include "platform/ui/Application.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/MenuBar.h"
#include "platform/ui/StaticText.h"
#include "views/container/ObjectsContainer.h"
#include "views/icons/ObjectsCanvas.h"
#include "views/list/ObjectsList.h"
#include "windows/main/MainWindowTexts.h"

#include <functional>

namespace {
class GearMenu : public MetalMenu {
public:
    GearMenu(::Window *holder, MainWindow &owner) : MetalMenu(holder), mOwner(owner) {}

protected:
    void Event_Open() override { mOwner.ActionMenu_Open(*this); }
    bool Event_Hit(IndexedMenu &item) override { return mOwner.ActionMenu_Hit(item); }
    void Event_EnableMenu(IndexedMenu &item) override { mOwner.ActionMenu_EnableMenu(item); }

private:
    MainWindow &mOwner;
};

// Hide and Show of the toolbar: each runs its command on the selection.
class CommandButton : public MetalButton {
public:
    CommandButton(::Window *holder, std::function<void()> command) : MetalButton(holder), mCommand(std::move(command)) {}

protected:
    void Event_Action() override { mCommand(); }

private:
    std::function<void()> mCommand;
};

class ViewSwitch : public DoubleButtonClass {
public:
    ViewSwitch(::Window *holder, MainWindow &owner) : DoubleButtonClass(holder), mOwner(owner) {}

protected:
    void Event_Action(int) override { mOwner.ViewButton_Action(); }
    void Event_Open() override { mOwner.ViewButton_Open(*this); }

private:
    MainWindow &mOwner;
};

class PasswordBox : public CheckBox {
public:
    PasswordBox(::Window *holder, MainWindow &owner) : CheckBox(holder), mOwner(owner) {}

protected:
    void Action() override { mOwner.PasswordCheck_Action(); }

private:
    MainWindow &mOwner;
};

}

void MainWindow::makeToolbar()
{
    ActionMenu = RectControl::Make<GearMenu>(this, *this);
    ActionMenu->SetBounds(10, 4, 48, 24);

    ViewButton = RectControl::Make<ViewSwitch>(this, *this);
    ViewButton->Skin = 1;
    ViewButton->Sticky = true;
    ViewButton->SetBounds(78, 4, 52, 24);

    HideButton = RectControl::Make<CommandButton>(this, [this] {
        if (!CommandRunning())
            HideItems(true);
    });
    HideButton->SetBounds(150, 4, 90, 24);
    ShowButton = RectControl::Make<CommandButton>(this, [this] {
        if (!CommandRunning())
            ShowFolders(true);
    });
    ShowButton->SetBounds(250, 4, 90, 24);
    for (const auto &button : {HideButton, ShowButton}) {
        button->Skin = 3;
        button->DrawMenuArrow = false;
        button->SetTextFont(QStringLiteral("SmallSystem"));
    }
    HideButton->SetCaption(MainWindowTexts::kHide());
    ShowButton->SetCaption(MainWindowTexts::kShow());

    PasswordCheckBox = RectControl::Make<PasswordBox>(this, *this);
    PasswordCheckBox->SetBounds(360, 4, 143, 24);
    PasswordCheckBox->SetCaption(MainWindowTexts::kPasswordCheck());
    PasswordCheckBox->SetLockLeft(false);
    PasswordCheckBox->SetLockTop(false);
    PasswordCheckBox->SetLockRight(true);

    ActionMenu->SetHelpTag(MainWindowTexts::kGearHelp());
    ViewButton->SetHelpTag(MainWindowTexts::kViewSwitchHelp());
    HideButton->SetHelpTag(MainWindowTexts::kHideHelp());
    ShowButton->SetHelpTag(MainWindowTexts::kShowHelp());
    PasswordCheckBox->SetHelpTag(MainWindowTexts::kPasswordCheckHelp());
}

void MainWindow::makeStatusLine()
{
    InfoText = RectControl::Make<StaticText>(this);
    InfoText->SetBounds(0, 382, kDesignedWidth, 14);
    InfoText->SetLockLeft(true);
    InfoText->SetLockTop(false);
    InfoText->SetLockRight(true);
    InfoText->SetLockBottom(true);
    InfoText->SetMultiline(false);
    InfoText->SetTextAlign(StaticText::TextAlign::Center);
    InfoText->SetTextFont(QStringLiteral("SmallSystem"));
    InfoText->SetText(QString());

    CloseTimer = std::make_unique<Timer>();
    CloseTimer->SetPeriod(kCloseDelay);
    CloseTimer->SetActionHandler([this] { CloseTimer_Action(); });
    OpenTimer = std::make_unique<Timer>();
    OpenTimer->SetPeriod(kOpenDelay);
    OpenTimer->SetActionHandler([this] { OpenTimer_Action(); });
}

void MainWindow::ActionMenu_Open(MetalMenu &gear)
{
    gear.DrawMenuArrow = false;
    gear.Skin = 3;
    gear.SetTextFont(QStringLiteral("SmallSystem"));
    // The gear artwork is drawn as a glyph on the toolbar skin.
    gear.SetCaption(QString(QChar(0x2699)));
    gear.AddItem(MenuLocales::kMenuShowViewOptions(), {});
    gear.AddItem(MenuLocales::kMenuShowInfo(), {});
    gear.AddSeparator();
    gear.AddItem(GlobalLocales::GetConstant(MenuLocales::kMenuOpenFolder(), 1), {});
    gear.AddItem(GlobalLocales::GetConstant(MenuLocales::kMenuRevealFolder(), 1), {});
    gear.AddSeparator();
    gear.AddItem(MenuLocales::kMenuAddFolder(), {});
    gear.AddItem(GlobalLocales::GetConstant(MenuLocales::kMenuRemoveFolder(), 1), {});
}

void MainWindow::FoldersContainer_Open(ObjectsContainer &container)
{
    // A record without a file only lends its headings and sort labels.
    const auto model = std::make_shared<ManagedFolder>(FolderItemRef());

    const std::shared_ptr<ObjectsCanvas> canvas = container.theCanvas();
    ObjectsCanvas &icons = *canvas;
    icons.SetBackgroundColor(Color::FromRGB(52, 84, 135));
    icons.SetHasBackgroundColor(true);
    const FolderItemRef background = GetDefaultBackgroundFile();
    icons.SetBackGroundImageFile(background);
    if (background && background->Exists())
        icons.SetHasBackGroundImage(true);
    icons.ViewSize(64, 64);
    icons.SelectionType = 1;
    icons.CommandScroll = true;

    ObjectsList &list = *container.theList();
    list.AcceptFileDrop(QStringLiteral("AnyType"));
    list.Striped = true;
    list.CustomTextFont = QStringLiteral("System");
    const DictionaryRef headings = model->ListData();
    list.SetColumnCount(headings->Count());
    for (int i = 0; i < headings->Count(); ++i)
        list.SetHeading(i, headings->Key(i).StringValue());
    list.SetColumnWidths(QStringLiteral("75%,25%"));

    addArrangeItems(*model->SortLabels(), canvas);
}

void MainWindow::addArrangeItems(const Dictionary &labels, const std::shared_ptr<ObjectsCanvas> &icons)
{
    Application *app = Application::Current();
    ::MenuBar *bar = app ? app->MenuBar() : nullptr;
    const MenuItemRef arrange = bar ? bar->FindItem(MenuItemNames::ViewArrange) : nullptr;
    if (!arrange)
        return;
    for (int i = 0; i < labels.Count(); ++i) {
        const Variant key = labels.Key(i);
        const QString label = labels.Value(key).StringValue();
        const IndexedMenuRef item = IndexedMenu::Create(icons, key.Int32Value());
        item->Name = QStringLiteral("ArrangeBy") + label;
        item->SetText(label);
        arrange->Append(item);
    }
}

// Each segment shows its view's picture, and its pressed form while selected.
void MainWindow::ViewButton_Open(DoubleButtonClass &viewSwitch)
{
    viewSwitch.SetIcon(0, ControlPictures::Get(QStringLiteral("IconsView")));
    viewSwitch.SetIconSelected(0, ControlPictures::Get(QStringLiteral("IconsViewPressed")));
    viewSwitch.SetIcon(1, ControlPictures::Get(QStringLiteral("ListView")));
    viewSwitch.SetIconSelected(1, ControlPictures::Get(QStringLiteral("ListViewPressed")));
}

void MainWindow::ViewButton_Action()
{
    if (Inited && !mFollowingView)
        FoldersContainer->SetView(ViewButton->Value());
}

FolderItemRef MainWindow::GetDefaultBackgroundFile()
{
    // The icon view has no default picture: its background is the colour.
    return nullptr;
}
