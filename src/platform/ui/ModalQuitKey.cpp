#include "platform/ui/ModalQuitKey.h"

#include "platform/core/Guard.h"
#include "platform/core/QuitRequest.h"
#include "platform/threads/TimeSlices.h"
#include "platform/ui/Application.h"
#include "platform/ui/HeldQuitKeys.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QWidget>

namespace {
// As the key in a modal window: the request closes what is open, and the
// program quits as the Quit item does.
void quit()
{
    Guard::Run([] {
        QuitRequest::Ask();
        if (Application *app = Application::Current())
            app->Quit();
    });
}

// At a turn of a long command, whose slices hold the key presses back: the
// keys held while the program is the active one.
void quitWhenKeysHeld()
{
    if (QuitRequest::Asked() || QGuiApplication::applicationState() != Qt::ApplicationActive)
        return;
    if (HeldQuitKeys::Held())
        quit();
}
}

ModalQuitKey::ModalQuitKey()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
    TimeSlices::SetTurnWatch(&quitWhenKeysHeld);
}

ModalQuitKey::~ModalQuitKey()
{
    TimeSlices::SetTurnWatch({});
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

namespace {
// The key reaches a window that a modal one holds: the modal window itself
// (an alert, a chooser's sheet) or one of its controls.
bool inModalWindow(QObject *watched)
{
    const auto *widget = qobject_cast<QWidget *>(watched);
    const QWidget *modal = QApplication::activeModalWidget();
    return widget && modal && widget->window() == modal;
}
}

bool ModalQuitKey::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
        return false;
    if (!static_cast<QKeyEvent *>(event)->matches(QKeySequence::Quit) || !inModalWindow(watched))
        return false;
    // The override is taken so that no control of the dialog takes the key
    // as text; the press then quits.
    if (type == QEvent::KeyPress)
        quit();
    event->accept();
    return true;
}
