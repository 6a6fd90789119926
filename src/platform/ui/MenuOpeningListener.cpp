/*
 * An event filter on the application object watches for menus being shown and reports each to the
 * owner's MenuPopulate with its place on the current bar.
 */
#include "platform/ui/MenuOpeningListener.h"

#include "platform/ui/Application.h"
#include "platform/core/Guard.h"
#include "platform/ui/MenuBar.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenu>

class MenuOpeningListener::Filter : public QObject {
public:
    explicit Filter(MenuOpeningListener &owner) : mOwner(owner) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            if (auto *menu = qobject_cast<QMenu *>(watched))
                Guard::Run([&] { mOwner.MenuPopulate(positionOf(*menu)); });
        // The base class answers false, so the menu still receives its Show event.
        return QObject::eventFilter(watched, event);
    }

private:
    static int positionOf(QMenu &menu)
    {
        Application *app = Application::Current();
        MenuBar *bar = app ? app->MenuBar() : nullptr;
        if (!bar)
            return -1;
        for (int i = 0; i < bar->Count(); ++i)
            if (bar->Item(i)->QtAction().menu() == &menu)
                return i;
        return -1;
    }

    MenuOpeningListener &mOwner;
};

MenuOpeningListener::MenuOpeningListener() = default;

MenuOpeningListener::~MenuOpeningListener() = default;

void MenuOpeningListener::Listen()
{
    // Before the application object exists this does nothing and Listening stays false, so the
    // call can be repeated later. Once listening, further calls change nothing.
    if (mFilter || !qApp)
        return;
    mFilter = std::make_unique<Filter>(*this);
    qApp->installEventFilter(mFilter.get());
}
