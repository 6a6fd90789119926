#pragma once

#include "folders/ItemList.h"

#include <QString>
#include <functional>
#include <vector>

// The main window's item commands by name: what each runs, the rule of the
// item list that enables it, and where it is bound. The menu bar, the toolbar,
// the gear menu and the contextual menu all reach a command through its row,
// and enable it by the same rule.
//
// A command asked for (Trigger) first has its window bring the selection up
// to date (Settle: the search of letters just typed runs then), so that its
// rule and the command itself see the item the user typed.
class CommandTable {
public:
    struct Row {
        QString Name;   // "Hide", "Show", "Open", "Reveal", "Remove", "Add"
        ItemList::Command Command;
        std::function<void()> Run;
        QString MenuBarItem;   // the name of its menu-bar item
        int GearItem = -1;     // its index in the gear menu; -1: none
        QString ContextItem;   // its own contextual-menu item; empty: its gear item stands there
    };

    CommandTable(const ItemList &items, std::vector<Row> rows, std::function<void()> settle = nullptr)
        : mItems(items), mRows(std::move(rows)), mSettle(std::move(settle))
    {
    }

    const std::vector<Row> &Rows() const { return mRows; }
    // Nil for a name, gear index or contextual item that no row has.
    const Row *Find(const QString &name) const;
    const Row *FindGear(int index) const;
    const Row *FindContext(const QString &item) const;

    // The item list's rule for a selection already counted (a menu counts it
    // once for all its items: each count looks at every selected item on disk).
    bool Allowed(const Row &row, const ItemList::Selection &selection) const
    {
        return ItemList::Enabled(row.Command, selection);
    }
    // Allowed while no command runs: none starts inside another.
    bool Available(const Row &row, const ItemList::Selection &selection) const
    {
        return Allowed(row, selection) && !mItems.CommandRunning();
    }
    // The same for the selection as it is now.
    bool Allowed(const Row &row) const { return Allowed(row, mItems.CountSelection()); }
    bool Allowed(const QString &name) const;
    bool Available(const Row &row) const { return Available(row, mItems.CountSelection()); }
    bool Available(const QString &name) const;
    // Runs the command when it is available; false when it was refused.
    bool Trigger(const QString &name) const;

private:
    const ItemList &mItems;
    std::vector<Row> mRows;
    std::function<void()> mSettle;
};
