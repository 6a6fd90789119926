#pragma once

#include <QString>

// What the type-ahead timer and other helpers ask of a list of the list view's
// chain: the type-ahead search, and the texts of its rows.
class BaseListboxInterface {
public:
    virtual ~BaseListboxInterface() = default;

    // Selects the row that best matches what was typed since the last search.
    virtual void FindInitials() = 0;
    // The texts of all rows, or of the selected rows only, one row a line.
    virtual QString GetListText(bool selectedOnly, const QString &separator, bool allColumns) = 0;
};
