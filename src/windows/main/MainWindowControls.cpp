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
// The toolbar's buttons take their place and looks as they open: a button
// builds its pictures when it opens, for its size then, and again for every
// later change of size, caption or font.
class GearMenu : public MetalMenu {
public:
    GearMenu(::Window *holder, MainWindow &owner) : MetalMenu(holder), mOwner(owner) {}

protected:
    void Event_Open() override
    {
        SetBounds(10, 4, 48, 24);
        mOwner.ActionMenu_Open(*this);
    }
    bool Event_Hit(IndexedMenu &item) override { return mOwner.ActionMenu_Hit(item); }
    void Event_EnableMenu(IndexedMenu &item) override { mOwner.ActionMenu_EnableMenu(item); }

private:
    MainWindow &mOwner;
};

// Hide and Show of the toolbar: each runs its command on the selection.
class CommandButton : public MetalButton {
public:
    CommandButton(::Window *holder, int left, QString caption, std::function<void()> command)
        : MetalButton(holder), mLeft(left), mOpeningCaption(std::move(caption)), mCommand(std::move(command))
    {
    }

protected:
    void Event_Open() override
    {
        SetBounds(mLeft, 4, 90, 24);
        Skin = 3;
        DrawMenuArrow = false;
        SetTextFont(QStringLiteral("SmallSystem"));
        SetCaption(mOpeningCaption);
    }
    void Event_Action() override { mCommand(); }

private:
    int mLeft;
    QString mOpeningCaption;
    std::function<void()> mCommand;
};

class ViewSwitch : public DoubleButtonClass {
public:
    ViewSwitch(::Window *holder, MainWindow &owner) : DoubleButtonClass(holder), mOwner(owner) {}

protected:
    void Event_Action(int segment) override { mOwner.ViewButton_Action(segment); }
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
    mActionMenu = RectControl::Make<GearMenu>(this, *this);

    mViewButton = RectControl::Make<ViewSwitch>(this, *this);
    mViewButton->Skin = 1;
    mViewButton->Sticky = true;
    mViewButton->SetBounds(78, 4, 52, 24);

    mHideButton = RectControl::Make<CommandButton>(this, 150, MainWindowTexts::kHide(),
                                                   [this] { mCommands->Trigger(QStringLiteral("Hide")); });
    mShowButton = RectControl::Make<CommandButton>(this, 250, MainWindowTexts::kShow(),
                                                   [this] { mCommands->Trigger(QStringLiteral("Show")); });

    mPasswordCheckBox = RectControl::Make<PasswordBox>(this, *this);
    mPasswordCheckBox->SetBounds(360, 4, 143, 24);
    // Locked before its caption is set: a caption wider in the desktop's font
    // grows it leftward, away from the window's right edge.
    mPasswordCheckBox->SetLockLeft(false);
    mPasswordCheckBox->SetLockTop(false);
    mPasswordCheckBox->SetLockRight(true);
    mPasswordCheckBox->SetCaption(MainWindowTexts::kPasswordCheck());

    // The gear shows a glyph and the switch pictures: their names are words.
    mActionMenu->SetAccessibleName(MainWindowTexts::kGearName());
    mViewButton->SetAccessibleName(MainWindowTexts::kViewSwitchName());
    mViewButton->SetSegmentName(0, MenuLocales::kMenuViewAsIcons());
    mViewButton->SetSegmentName(1, MenuLocales::kMenuViewAsList());

    mActionMenu->SetHelpTag(MainWindowTexts::kGearHelp());
    mViewButton->SetHelpTag(MainWindowTexts::kViewSwitchHelp());
    mHideButton->SetHelpTag(MainWindowTexts::kHideHelp());
    mShowButton->SetHelpTag(MainWindowTexts::kShowHelp());
    mPasswordCheckBox->SetHelpTag(MainWindowTexts::kPasswordCheckHelp());
}

void MainWindow::makeStatusLine()
{
    mInfoText = RectControl::Make<StaticText>(this);
    mInfoText->SetBounds(0, 382, kDesignedWidth, 14);
    mInfoText->SetLockLeft(true);
    mInfoText->SetLockTop(false);
    mInfoText->SetLockRight(true);
    mInfoText->SetLockBottom(true);
    mInfoText->SetMultiline(false);
    mInfoText->SetTextAlign(StaticText::TextAlign::Center);
    mInfoText->SetTextFont(QStringLiteral("SmallSystem"));
    mInfoText->SetText(QString());
    // A screen reader reads each change of the line, as it reads a status bar's.
    mInfoText->SetAccessibleRole(AccessibleRole::StatusBar);

    mCloseTimer = std::make_unique<Timer>();
    mCloseTimer->SetPeriod(kCloseDelay);
    mCloseTimer->SetActionHandler([this] { CloseTimer_Action(); });
    mOpenTimer = std::make_unique<Timer>();
    mOpenTimer->SetPeriod(kOpenDelay);
    mOpenTimer->SetActionHandler([this] { OpenTimer_Action(); });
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

// The switch raises its action before it shows the segment chosen: the
// segment is the view wanted.
void MainWindow::ViewButton_Action(int segment)
{
    if (mInited && !mFollowingView)
        mFoldersContainer->SetView(segment);
}

FolderItemRef MainWindow::GetDefaultBackgroundFile()
{
    // The icon view has no default picture: its background is the colour.
    return nullptr;
}
