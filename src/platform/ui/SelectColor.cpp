/*
 * Asks for a colour through the installed answerer, or else a modal Qt dialog. Both give an empty
 * optional for a cancel, so a single check decides whether the caller's colour is overwritten.
 */
#include "platform/ui/SelectColor.h"

#include "platform/core/QuitRequest.h"

#include <QApplication>
#include <QColorDialog>

namespace {
SelectColorAnswerer &answerer()
{
    static SelectColorAnswerer a;
    return a;
}
}

void SetSelectColorAnswererForTesting(SelectColorAnswerer a)
{
    answerer() = std::move(a);
}

namespace {
// The dialog as Qt's getColor shows it, closed as cancelled by a quit request
// (or not shown at all once one was made).
std::optional<Color> askUser(const Color &color, const QString &prompt)
{
    if (QuitRequest::Asked())
        return std::nullopt;
    QColorDialog dialog(color.ToQColor(), QApplication::activeWindow());
    if (!prompt.isEmpty())
        dialog.setWindowTitle(prompt);
    int answer = QDialog::Rejected;
    {
        // exec runs an event loop of its own, so a quit request made meanwhile has to reject the
        // dialog for it to return. The callback refers to the dialog, hence the inner block.
        const QuitRequest::NestedLoop open([&dialog] { dialog.reject(); });
        answer = dialog.exec();
    }
    const QColor picked = dialog.selectedColor();
    if (answer != QDialog::Accepted || !picked.isValid())
        return std::nullopt;
    return Color::FromQColor(picked);
}
}

bool SelectColor(Color &color, const QString &prompt)
{
    std::optional<Color> chosen;
    if (answerer()) {
        chosen = answerer()(color, prompt);
    } else {
        chosen = askUser(color, prompt);
    }
    if (!chosen)
        return false;
    color = *chosen;
    return true;
}
