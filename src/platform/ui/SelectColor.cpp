#include "platform/ui/SelectColor.h"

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

bool SelectColor(Color &color, const QString &prompt)
{
    std::optional<Color> chosen;
    if (answerer()) {
        chosen = answerer()(color, prompt);
    } else {
        const QColor picked = QColorDialog::getColor(color.ToQColor(), QApplication::activeWindow(), prompt);
        if (picked.isValid())
            chosen = Color::FromQColor(picked);
    }
    if (!chosen)
        return false;
    color = *chosen;
    return true;
}
