/*
 * Looks rows up by name, gear index or contextual item, and runs a command only if its rule holds
 * at that moment. Each search is linear and returns the first match.
 */
#include "windows/main/CommandTable.h"

const CommandTable::Row *CommandTable::Find(const QString &name) const
{
    for (const Row &row : mRows)
        if (row.Name == name)
            return &row;
    return nullptr;
}

const CommandTable::Row *CommandTable::FindGear(int index) const
{
    // Rows without a gear item hold -1, so the first test keeps an index of -1 from matching them.
    for (const Row &row : mRows)
        if (row.GearItem >= 0 && row.GearItem == index)
            return &row;
    return nullptr;
}

const CommandTable::Row *CommandTable::FindContext(const QString &item) const
{
    for (const Row &row : mRows)
        if (!row.ContextItem.isEmpty() && row.ContextItem == item)
            return &row;
    return nullptr;
}

bool CommandTable::Allowed(const QString &name) const
{
    const Row *row = Find(name);
    return row && Allowed(*row);
}

bool CommandTable::Available(const QString &name) const
{
    const Row *row = Find(name);
    return row && Available(*row);
}

bool CommandTable::Trigger(const QString &name) const
{
    // Settling comes first because Available counts the selection, which settling may change.
    if (mSettle)
        mSettle();
    const Row *row = Find(name);
    if (!row || !Available(*row))
        return false;
    row->Run();
    return true;
}
