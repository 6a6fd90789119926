#pragma once

#include <QString>

// What helpers ask of a list of the list view's chain: the texts of its rows.
class BaseListboxInterface {
public:
    virtual ~BaseListboxInterface() = default;

    // The texts of all rows, or of the selected rows only, one row a line.
    virtual QString GetListText(bool selectedOnly, const QString &separator, bool allColumns) = 0;
};
