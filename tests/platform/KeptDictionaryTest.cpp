/*
 * Exercises the ordered Dictionary and the KeptDictionary builder, which hands back its last
 * result when nothing has changed. The first tests cover freezing, look-ups and comparison entry
 * by entry; the others build sections against a reference that holds the previous one. The builder
 * is given the entries in order, and Done returns either the kept frozen dictionary or a new one
 * that takes its place. Comparing the two references is then enough to notice a change.
 */
#include "platform/core/Dictionary.h"
#include "platform/core/Exceptions.h"
#include "platform/core/KeptDictionary.h"
#include "platform/core/MemoryBlock.h"

#include <gtest/gtest.h>
#include <vector>

namespace {
// A section of three entries made through the builder against `kept`.
DictionaryRef section(DictionaryRef *kept, const QString &title, bool visible, const QByteArray &bytes)
{
    KeptDictionary d(kept);
    d.SetValue(QStringLiteral("kFolderTitle"), title);
    d.SetValue(QStringLiteral("kFolderVisible"), visible);
    d.SetValue(QStringLiteral("kBytes"), MemoryBlock(bytes));
    return d.Done();
}
}

TEST(Dictionary, AFrozenDictionaryRefusesEveryChangeAndStillReads)
{
    Dictionary d;
    d.SetValue("a", 1);
    d.Freeze();
    // Overwriting a key and adding a new one must both throw; the readings below show that the
    // refused calls left the one entry as it was.
    EXPECT_THROW(d.SetValue("a", 2), UnsupportedOperationException);
    EXPECT_THROW(d.SetValue("b", 2), UnsupportedOperationException);
    EXPECT_THROW(d.Remove("a"), UnsupportedOperationException);
    EXPECT_THROW(d.Clear(), UnsupportedOperationException);
    EXPECT_TRUE(d.Frozen());
    EXPECT_EQ(d.Value("a").Int32Value(), 1);
    EXPECT_EQ(d.Count(), 1);
}

// A search begins where the last one ended: whatever the order of the
// look-ups, each finds its own key's value, and a missing key none.
TEST(Dictionary, LookUpsInAnyOrderFindTheirOwnKeys)
{
    Dictionary d;
    const char *const keys[] = {"kAlpha", "kBravo", "kDelta", "kEcho", "kFoxtrot"};
    for (int i = 0; i < 5; ++i)
        d.SetValue(QString::fromLatin1(keys[i]), i);
    const std::vector<std::vector<int>> orders = {
        {0, 1, 2, 3, 4}, {4, 3, 2, 1, 0}, {2, 2, 0, 4, 1, 3}, {4, 0, 4, 0}, {1, 3, 0, 2, 4, 1}};
    for (const std::vector<int> &order : orders) {
        for (const int i : order) {
            EXPECT_EQ(d.ValueRef(QString::fromLatin1(keys[i])).Int32Value(), i);
            EXPECT_EQ(d.Lookup(QString::fromLatin1(keys[i]), -1).Int32Value(), i);
            // The missing key is asked for between hits, so a search that ends without a match
            // must still leave the next one able to find its key.
            EXPECT_FALSE(d.HasKey(QStringLiteral("kGolf")));
            // The stored values are 0 to 4, so -1 can only be the default.
            EXPECT_EQ(d.Lookup(QStringLiteral("kGolf"), -1).Int32Value(), -1);
        }
    }
    // The last key found in the original was kBravo; wherever a search in the copy begins, it must
    // still reach kAlpha, which lies before it.
    const Dictionary copy = d;
    EXPECT_EQ(copy.ValueRef(QStringLiteral("kAlpha")).Int32Value(), 0);
}

// Entries that Variant calls equal across kinds are written apart, so they
// are not the same entries.
TEST(Dictionary, SameEntriesNeedsTheOrderAndTheKindOfEachValue)
{
    const auto make = [](std::initializer_list<std::pair<const char *, Variant>> entries) {
        Dictionary d;
        for (const auto &[key, value] : entries)
            d.SetValue(key, value);
        return d;
    };
    const Dictionary base = make({{"a", 1}, {"b", QStringLiteral("x")}});
    const struct {
        Dictionary other;
        bool same;
        const char *what;
    } cases[] = {
        {make({{"a", 1}, {"b", QStringLiteral("x")}}), true, "equal"},
        {make({{"b", QStringLiteral("x")}, {"a", 1}}), false, "another order"},
        {make({{"a", 1.0}, {"b", QStringLiteral("x")}}), false, "a real for an integer"},
        {make({{"a", true}, {"b", QStringLiteral("x")}}), false, "a boolean for an integer"},
        {make({{"a", 1}, {"b", QStringLiteral("X")}}), false, "another text"},
        {make({{"a", 1}}), false, "an entry fewer"},
        {make({{"a", 1}, {"b", QStringLiteral("x")}, {"c", Variant()}}), false, "an entry more"},
    };
    for (const auto &c : cases) {
        // Asked from both sides, because one dictionary may be the beginning of the other: walking
        // only the entries of the shorter would find them all equal.
        EXPECT_EQ(base.SameEntries(c.other), c.same) << c.what;
        EXPECT_EQ(c.other.SameEntries(base), c.same) << c.what;
    }
    // The two entries are 0 and 1, so 2 is the first index beyond them; the answer is false and
    // not an exception.
    EXPECT_FALSE(base.EntryIs(2, "a", 1)) << "past the end";
}

TEST(KeptDictionary, AnUnchangedSectionIsTheSameFrozenDictionaryAndAChangedOneIsNew)
{
    DictionaryRef kept;
    const DictionaryRef first = section(&kept, QStringLiteral("Reports"), true, "alias");
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->Frozen());
    EXPECT_EQ(kept, first);

    // The byte array is built anew in each call, so the block has to be matched by its contents.
    EXPECT_EQ(section(&kept, QStringLiteral("Reports"), true, "alias"), first) << "nothing changed";

    // A change in the middle, then one in the last entry: each gives a new
    // section with every entry, which is kept from then on.
    const DictionaryRef hidden = section(&kept, QStringLiteral("Reports"), false, "alias");
    EXPECT_NE(hidden, first);
    EXPECT_TRUE(hidden->Frozen());
    EXPECT_EQ(kept, hidden);
    // The title matched before the difference was met and the bytes came after it; the new section
    // must hold both.
    EXPECT_EQ(hidden->Value("kFolderTitle").StringValue(), QStringLiteral("Reports"));
    EXPECT_FALSE(hidden->Value("kFolderVisible").BooleanValue());
    EXPECT_EQ(hidden->Value("kBytes").MemoryBlockValue().Bytes(), QByteArray("alias"));
    const DictionaryRef realiased = section(&kept, QStringLiteral("Reports"), false, "other");
    EXPECT_NE(realiased, hidden);
    EXPECT_EQ(realiased->Value("kBytes").MemoryBlockValue().Bytes(), QByteArray("other"));
    // The comparison is with the section kept last, not with the first one made.
    EXPECT_EQ(section(&kept, QStringLiteral("Reports"), false, "other"), realiased);
}

TEST(KeptDictionary, FewerEntriesThanLastTimeMakeANewSection)
{
    DictionaryRef kept;
    const DictionaryRef full = section(&kept, QStringLiteral("a"), true, "b");
    KeptDictionary shorter(&kept);
    shorter.SetValue(QStringLiteral("kFolderTitle"), QStringLiteral("a"));
    // The one entry given equals the first of the kept three, so the difference shows only here,
    // where two kept entries are left over.
    const DictionaryRef made = shorter.Done();
    EXPECT_NE(made, full);
    ASSERT_EQ(made->Count(), 1);
    EXPECT_EQ(made->Value("kFolderTitle").StringValue(), QStringLiteral("a"));
    EXPECT_EQ(kept, made);
}

// Without a place to keep it, the builder makes a dictionary the caller may
// change.
TEST(KeptDictionary, WithoutAPlaceItMakesAnOrdinaryDictionary)
{
    const DictionaryRef made = section(nullptr, QStringLiteral("a"), true, "b");
    EXPECT_FALSE(made->Frozen());
    // Equal entries still give two separate dictionaries, as there is no earlier one to hand back.
    EXPECT_NE(section(nullptr, QStringLiteral("a"), true, "b"), made);
    EXPECT_NO_THROW(made->SetValue("kFolderTitle", QStringLiteral("changed")));
}
