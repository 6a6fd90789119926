/*
 * Builds the parts the view-options panes share: finished labels, the text-size rows and names cut
 * from label texts.
 */
#include "windows/viewoptions/PaneControls.h"

#include "platform/ui/ContainerControl.h"
#include "platform/ui/PopupMenu.h"

namespace PaneControls {

std::shared_ptr<StaticText> Label(ContainerControl *pane, const QString &text, int left, int top, int width, int height,
                                  const QString &font, StaticText::TextAlign align)
{
    auto label = RectControl::Make<StaticText>(pane);
    label->SetText(text);
    label->SetBounds(left, top, width, height);
    label->SetTextFont(font);
    label->SetTextAlign(align);
    return label;
}

void AddTextSizeRows(PopupMenu &popup)
{
    for (int points = kSmallestTextSize; points <= 16; ++points)
        popup.AddRow(QStringLiteral("%1 pt").arg(points));
}

QString NameOf(QString label)
{
    // Trimming comes first so that blanks after the colon don't hide it; one colon goes at most,
    // so "Size: " gives "Size".
    label = label.trimmed();
    if (label.endsWith(QLatin1Char(':')))
        label.chop(1);
    return label;
}

}
