#pragma once

// The view-options panes over real views that record what is written to them:
// each option change the view reports is noted as the options it changed
// ("KeepArranged=-1"), each redraw as "Refresh".

#include "platform/ui/CheckBox.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/RadioButton.h"
#include "platform/ui/SelectColor.h"
#include "support/QtPrinting.h"
#include "platform/ui/OpenDialog.h"
#include "views/icons/ObjectsCanvas.h"
#include "views/list/ObjectsList.h"

#include <QStringList>
#include <map>

namespace ViewOptionsFixture {

class OptionsCanvas : public ObjectsCanvas {
public:
    using ObjectsCanvas::ObjectsCanvas;
    QStringList log;

    // Takes the options as they are now as the ones later changes are told from.
    void Baseline()
    {
        mLast = snapshot();
        log.clear();
    }
    // The log without the redraws.
    QStringList Writes() const
    {
        QStringList writes = log;
        writes.removeAll(QStringLiteral("Refresh"));
        return writes;
    }
    void Refresh() override
    {
        log << QStringLiteral("Refresh");
        ObjectsCanvas::Refresh();
    }

protected:
    void Event_Change(bool itemsChanged) override
    {
        if (itemsChanged)
            return;
        const auto now = snapshot();
        QStringList changed;
        for (const auto &[name, value] : now)
            if (mLast[name] != value)
                changed << name + QLatin1Char('=') + value;
        log << (changed.isEmpty() ? QStringLiteral("(same)") : changed.join(QLatin1Char(' ')));
        mLast = now;
    }

private:
    std::map<QString, QString> snapshot() const
    {
        const auto flag = [](bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); };
        return {{QStringLiteral("IconSize"), QString::number(IconSize())},
                {QStringLiteral("FontSize"), QString::number(FontSize())},
                {QStringLiteral("SnapToGrid"), flag(SnapToGrid())},
                {QStringLiteral("KeepArranged"), QString::number(KeepArranged())},
                {QStringLiteral("HasBackgroundColor"), flag(HasBackgroundColor())},
                {QStringLiteral("HasBackGroundImage"), flag(HasBackGroundImage())},
                {QStringLiteral("BackgroundColor"), BackgroundColor().ToHex()},
                {QStringLiteral("ScrollImage"), flag(ScrollImage())},
                {QStringLiteral("BackGroundImageFile"),
                 BackGroundImageFile() ? BackGroundImageFile()->NativePath() : QStringLiteral("none")}};
    }
    std::map<QString, QString> mLast = snapshot();
};

// The list view, noting its rebuilds with its row icons and text size then.
class OptionsList : public ObjectsList {
public:
    using ObjectsList::ObjectsList;
    QStringList log;
    void Refresh() override
    {
        log << QStringLiteral("Refresh big=%1 size=%2").arg(ShowBigPicture()).arg(TextSize());
        ObjectsList::Refresh();
    }
};

// Answers the colour picker with a colour, or cancels it (nothing).
struct ColorPicks {
    std::optional<Color> Answer;
    int Shown = 0;
    ColorPicks()
    {
        SetSelectColorAnswererForTesting([this](const Color &, const QString &) {
            ++Shown;
            return Answer;
        });
    }
    ~ColorPicks() { SetSelectColorAnswererForTesting({}); }
};

// Answers the open dialog with a file, or cancels it (nil); keeps the dialogs.
struct OpenDialogs {
    FolderItemRef Answer;
    std::vector<OpenDialog> Shown;
    OpenDialogs()
    {
        OpenDialog::SetAnswererForTesting([this](const OpenDialog &d) {
            Shown.push_back(d);
            return Answer;
        });
    }
    ~OpenDialogs() { OpenDialog::SetAnswererForTesting({}); }
};

}
