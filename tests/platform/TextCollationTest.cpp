// Names are ordered and found as a file manager orders and finds them.

#include "platform/core/TextCollation.h"

#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>

namespace {
// Sorts with a stable sort, so names that Compare calls equal stay in the order given. The case of
// notes, Notes and NOTES depends on that: an unstable sort could return them in another order.
QStringList sorted(QStringList names)
{
    std::stable_sort(names.begin(), names.end(),
                     [](const QString &a, const QString &b) { return TextCollation::Compare(a, b) < 0; });
    return names;
}

// The accent is a combining mark after a plain e, two code units where a composed é is one, so
// comparing raw code units would not match the two spellings.
const QString kDecomposedCesar = QStringLiteral("Ce") + QChar(0x0301) + QStringLiteral("sar.txt");
}

TEST(TextCollation, NamesSortIgnoringCaseWithNumbersByValue)
{
    const struct {
        const char *what;
        QStringList names, order;
    } cases[] = {
        {"case", {"Tax return.pdf", "diary.txt", "Budget"}, {"Budget", "diary.txt", "Tax return.pdf"}},
        {"numbers", {"file 10", "file 2", "file 1", "file 02b"}, {"file 1", "file 2", "file 02b", "file 10"}},
        {"equal but for case keep their order",
         {"notes", "Notes", "NOTES", "alpha"},
         {"alpha", "notes", "Notes", "NOTES"}},
        {"accents after the plain letter, before the next",
         {"f", QString::fromUtf8("écran"), "ecran"},
         {"ecran", QString::fromUtf8("écran"), "f"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(sorted(c.names), c.order) << c.what;
    const QStringList names{"b", "A", "c"};
    std::vector<QCollatorSortKey> keys;
    for (const QString &name : names)
        keys.push_back(TextCollation::SortKey(name));
    // The keys stand in the order of names, b, A, c, so these two checks together say A before b
    // before c.
    EXPECT_LT(keys[1].compare(keys[0]), 0) << "sort keys order as Compare does";
    EXPECT_LT(keys[0].compare(keys[2]), 0);
}

TEST(TextCollation, TypedSearchFindsComposedFoldedBeginnings)
{
    const struct {
        const char *what;
        QStringList names;
        QString typed;
        // Index into names. When no name begins with the typed text, names are compared by their
        // beginnings: for "mil", Mike and Mika both begin with "mik", which is below it, and the
        // first of the two, index 0, is expected.
        int chosen;
    } cases[] = {
        {"the first name that begins so", {"Alpha", "Kilo", "Kite"}, "ki", 1},
        {"capitals typed", {"alpha", "kilo"}, "KIL", 1},
        {"an accent typed composed, the name decomposed", {"Cab", kDecomposedCesar, "Cz"}, QString::fromUtf8("cé"), 1},
        {"an accent typed decomposed, the name composed",
         {"Cab", QString::fromUtf8("César"), "Cz"},
         "ce" + QString(QChar(0x0301)),
         1},
        {"a letter whose capital is longer", {"Straße", QString::fromUtf8("ßeta"), "Sz"}, QString::fromUtf8("ß"), 1},
        {"a sharp s typed as two letters", {"Sz", QString::fromUtf8("ßach"), "Zz"}, "ss", 1},
        {"a dotted capital I found by its letter", {"Alpha", QString::fromUtf8("İstanbul"), "Zulu"}, "i", 1},
        {"a ligature found by its letters", {"Alpha", QString::fromUtf8("ﬁle"), "Zulu"}, "fi", 1},
        {"the greatest beginning below", {"Alpha", "Kilo", "Zulu"}, "m", 1},
        {"the first of equal beginnings below", {"Mike", "Mika", "Zeta"}, "mil", 0},
        {"nothing below: the first", {"Bravo", "Charlie"}, "a", 0},
        {"nothing typed: the first", {"Bravo", "Charlie"}, "", 0},
    };
    for (const auto &c : cases) {
        const int chosen =
            TextCollation::ChosenByTyping(c.typed, int(c.names.size()), [&](int i) { return c.names.at(i); });
        EXPECT_EQ(chosen, c.chosen) << c.what;
    }
    // With no names the answer is still 0, so a caller must check the count before using the
    // result as an index.
    EXPECT_EQ(TextCollation::ChosenByTyping("a", 0, [](int) { return QString(); }), 0);
}
