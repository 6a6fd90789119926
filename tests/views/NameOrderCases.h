#pragma once

#include <QStringList>

// Names as both views put them in order, as a file manager does: ignoring
// case, with numbers by value; names equal but for case keep their order.
inline const QStringList kNamesUnordered{"Tax return.pdf", "file 10", "diary.txt", "file 2",
                                         "Notes",          "notes",   "Budget"};
inline const QStringList kNamesInOrder{"Budget", "diary.txt", "file 2", "file 10", "Notes", "notes", "Tax return.pdf"};

// What typed search finds in both views: the first name that begins with
// what was typed, compared in composed form with case folded (a name in
// decomposed form, a letter whose capital is longer, capitals typed), else
// the greatest beginning below it.
struct TypedSearchCase {
    QStringList names;
    QString typed;
    QString chosen;
};
inline const TypedSearchCase kTypedSearchCases[] = {
    {{"Cab", "Ce\u0301sar", "Cz"}, "c\u00e9", "Ce\u0301sar"},
    {{"Stra\u00dfe", "\u00dfeta"}, "\u00df", "\u00dfeta"},
    {{"Alpha", "kilo"}, "KIL", "kilo"},
    {{"Alpha", "Kilo", "Zulu"}, "m", "Kilo"},
};
