#pragma once

#include "platform/ui/RectControl.h"

#include <QString>
#include <functional>

// A pop-up menu: a button that shows one of its rows and offers the others in a
// menu. ListIndex is the selected row, -1 when none is. Change is raised at
// every change of the selected row, whether the user chose it or the program
// set it; setting the row that is already selected raises nothing. A subclass
// overrides Change; a pop-up used as it is can be given a handler instead.
class PopupMenu : public RectControl {
public:
    explicit PopupMenu(ControlHolder holder = nullptr);

    void AddRow(const QString &text);
    // Removes every row; the selection becomes -1 (a change when a row was
    // selected).
    void DeleteAllRows();
    int ListCount() const;
    // The text of a row; OutOfBoundsException outside 0 .. ListCount() - 1.
    QString List(int row) const;
    int ListIndex() const;
    // Selects a row; -1, or a row that does not exist, selects none.
    void SetListIndex(int row);

    // The font of the rows: "System" (the default), "SmallSystem" or a family
    // name, at TextSize points (0: the font's standard size).
    QString TextFont() const { return mTextFont; }
    int TextSize() const { return mTextSize; }
    void SetTextFont(const QString &name);
    void SetTextSize(int points);

    void SetChangeHandler(std::function<void()> handler) { mHandler = std::move(handler); }

protected:
    virtual void Change();

private:
    void applyFont();

    std::function<void()> mHandler;
    QString mTextFont = QStringLiteral("System");
    int mTextSize = 0;
};
