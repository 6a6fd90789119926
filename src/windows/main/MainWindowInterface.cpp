// The main window keeps its status line, hint, toolbar and the wording of its
// selection commands in step with the items and the selection.
#include "windows/main/MainWindow.h"

#include "base/GlobalLocales.h"
#include "base/MenuItemNames.h"
#include "base/MenuLocales.h"
#include "controls/DoubleButtonClass.h"
#include "controls/MetalButton.h"
#include "controls/MetalMenu.h"
#include "platform/graphics/Graphics.h"
#include "platform/ui/Application.h"
#include "platform/ui/MenuBar.h"
#include "platform/ui/StaticText.h"
#include "views/container/ObjectsContainer.h"
#include "views/icons/DraggableObject.h"
#include "windows/info/InfoWindow.h"
#include "windows/info/InfoWindowServices.h"
#include "windows/main/MainWindowTexts.h"

#include <utility>

namespace {
MenuItemRef barItem(const QString &name)
{
    Application *app = Application::Current();
    ::MenuBar *bar = app ? app->MenuBar() : nullptr;
    return bar ? bar->FindItem(name) : nullptr;
}

void enableBarItem(const QString &name, bool on)
{
    if (const MenuItemRef item = barItem(name))
        item->SetEnabled(on);
}

void captionBarItem(const QString &name, const QString &text)
{
    if (const MenuItemRef item = barItem(name))
        item->SetText(text);
}
}

// The hint over an empty window: two centred lines, white with a black shadow
// on the icon view's background, black on the list.
class MainWindow::HintCanvas : public Canvas {
public:
    // Read as the text it draws, on one line.
    HintCanvas(::Window *holder, MainWindow &owner) : Canvas(holder), mOwner(owner)
    {
        SetAccessibleRole(AccessibleRole::StaticText);
        SetAccessibleName(MainWindowTexts::kDragHereMessage().replace(QChar(13), QLatin1Char(' ')));
    }

protected:
    void Open() override
    {
        const double left = (double(mOwner.Width()) - Width()) / 2;
        const double top = (double(mOwner.Height()) - Height()) / 2 - 25;
        SetLeft(int(left));
        SetTop(int(top));
    }
    void Paint(Graphics &g) override { mOwner.MessageCanvas_Paint(g); }

private:
    MainWindow &mOwner;
};

void MainWindow::makeMessageCanvas()
{
    // The hint lies over the views as a child of the window, so it scrolls
    // with neither; presses and drops pass through it to the views.
    mMessageCanvas = RectControl::Make<HintCanvas>(this, *this);
    mMessageCanvas->SetBounds(118, 68, 278, 275);
    mMessageCanvas->SetLockLeft(true);
    mMessageCanvas->SetLockTop(true);
    mMessageCanvas->SetLockRight(true);
    mMessageCanvas->SetLockBottom(true);
    mMessageCanvas->SetMouseTransparent(true);
}

void MainWindow::MessageCanvas_Paint(Graphics &g)
{
    g.TextFont = QStringLiteral("System");
    g.TextSize = 0;
    const QStringList lines = MainWindowTexts::kDragHereMessage().split(QChar(13));
    const bool icons = mFoldersContainer->View() == 0;
    int y = int((double(g.Height()) - g.TextHeight()) / 2);
    for (int i = 0; i < 2; ++i) {
        const QString line = lines.value(i);
        const int x = int((double(g.Width()) - g.StringWidth(line)) / 2);
        g.ForeColor = Color::FromRGB(0, 0, 0);
        g.DrawString(line, x, y);
        if (icons) {
            g.ForeColor = Color::FromRGB(255, 255, 255);
            g.DrawString(line, x - 1, y - 1);
        }
        y += 2 * g.TextHeight();
    }
}

void MainWindow::UpdateInterface()
{
    // While a command runs the interface follows once, as it ends: a long
    // command tells of its items slice by slice, and each count of the
    // selection looks at every selected item on disk.
    if (CommandRunning()) {
        mInterfaceAfterCommand = true;
        return;
    }
    // The switch follows the view; it asks for no switch of its own then (a
    // change reported while the views switch or load would undo it).
    mFollowingView = true;
    mViewButton->SetValue(mFoldersContainer->View());
    mFollowingView = false;
    const int count = ObjectsCount();
    int form = 1;
    QString status;
    if (count == 0) {
        mSelection = {};
        mHideButton->enable(false);
        mShowButton->enable(false);
        mMessageCanvas->SetVisible(true);
    } else {
        mMessageCanvas->SetVisible(false);
        mSelection = mItems->CountSelection();
        if (mSelection.Count < 1) {
            form = count >= 2 ? 2 : 1;
            status = MainWindowTexts::StatusNumber(count) + QLatin1Char(' ')
                + GlobalLocales::GetConstant(MainWindowTexts::kFolders(), form);
            setHideShow(false, false);
        } else {
            form = mSelection.Count >= 2 ? 2 : 1;
            status = MainWindowTexts::kSelectedInfo()
                         .replace(QLatin1String("<?SEL>"), MainWindowTexts::StatusNumber(mSelection.Count))
                         .replace(QLatin1String("<?TOT>"), MainWindowTexts::StatusNumber(count));
            setHideShow(ItemList::Enabled(ItemList::Command::Hide, mSelection),
                        ItemList::Enabled(ItemList::Command::Show, mSelection));
        }
    }
    setStatus(status);
    captionSelectionCommands(form);
    if (const auto services = mLinks.Info.lock())
        if (const auto info = services->CurrentInfoWindow())
            info->UpdateInfo();
}

// A screen reader hears the status line's new text, and the text it stands
// at as a command ends (the command's answer, the same text or not); never a
// command's progress, which would drown the rest.
void MainWindow::setStatus(const QString &status)
{
    const bool changed = status != mInfoText->Text();
    mInfoText->SetText(status);
    if (std::exchange(mStatusAfterCommand, false) || changed)
        mInfoText->Announce(status);
}

void MainWindow::announceStatusAfterCommand()
{
    if (std::exchange(mStatusAfterCommand, false))
        mInfoText->Announce(mInfoText->Text());
}

void MainWindow::setHideShow(bool hide, bool show)
{
    mHideButton->enable(hide);
    enableBarItem(MenuItemNames::MenuHideItem, hide);
    mShowButton->enable(show);
    enableBarItem(MenuItemNames::MenuShowFolder, show);
}

void MainWindow::captionSelectionCommands(int form)
{
    const auto text = [form](const QString &tpl) { return GlobalLocales::GetConstant(tpl, form); };
    mActionMenu->SetItemText(kGearOpen, text(MenuLocales::kMenuOpenFolder()));
    captionBarItem(MenuItemNames::MenuFileOpenFolder, text(MenuLocales::kMenuOpenFolder()));
    mActionMenu->SetItemText(kGearReveal, text(MenuLocales::kMenuRevealFolder()));
    captionBarItem(MenuItemNames::MenuFileRevealFolder, text(MenuLocales::kMenuRevealFolder()));
    mActionMenu->SetItemText(kGearRemove, text(MenuLocales::kMenuRemoveFolder()));
    captionBarItem(MenuItemNames::MenuHideItem, text(MenuLocales::kMenuHideItem()));
    captionBarItem(MenuItemNames::MenuShowFolder, text(MenuLocales::kMenuShowFolder()));
}

void MainWindow::EnableControls(bool on)
{
    mHideButton->enable(on);
    mShowButton->enable(on);
    mActionMenu->enable(on);
    mViewButton->SetEnabled(on);
}

void MainWindow::SetView(int view)
{
    if (mFoldersContainer->View() != view)
        mFoldersContainer->SetView(view);
}
