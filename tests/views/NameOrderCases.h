#pragma once

#include <QStringList>

// Names as both views put them in order, as a file manager does: ignoring
// case, with numbers by value; names equal but for case keep their order.
inline const QStringList kNamesUnordered{"Tax return.pdf", "file 10", "diary.txt", "file 2",
                                         "Notes",          "notes",   "Budget"};
inline const QStringList kNamesInOrder{"Budget", "diary.txt", "file 2", "file 10", "Notes", "notes", "Tax return.pdf"};
