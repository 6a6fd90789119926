#include "platform/core/Collection.h"
#include "platform/core/Dictionary.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Variant.h"

#include <gtest/gtest.h>

TEST(Dictionary, KeepsInsertionOrderAndPlaceOnUpdate)
{
    Dictionary d;
    d.SetValue("zeta", 1);
    d.SetValue("alpha", 2);
    d.SetValue(3, "three");
    d.SetValue("zeta", 10);
    ASSERT_EQ(d.Count(), 3);
    EXPECT_EQ(d.Key(0).StringValue(), QStringLiteral("zeta"));
    EXPECT_EQ(d.ValueAt(0).Int32Value(), 10);
    EXPECT_EQ(d.Key(1).StringValue(), QStringLiteral("alpha"));
    EXPECT_EQ(d.Key(2).Int32Value(), 3);
    d.Remove("alpha");
    EXPECT_EQ(d.Key(1).Int32Value(), 3);
    EXPECT_EQ(d.Value(3.0).StringValue(), QStringLiteral("three"));
}

TEST(Dictionary, MissingKeysAndIndexesRaise)
{
    Dictionary d;
    EXPECT_THROW(d.Value("none"), KeyNotFoundException);
    EXPECT_THROW(d.Remove("none"), KeyNotFoundException);
    EXPECT_THROW(d.Key(0), OutOfBoundsException);
    EXPECT_EQ(d.Lookup("none", 7).Int32Value(), 7);
}

// Small dictionaries are looked along, large ones through an index: both
// answer alike, also while one grows past the point and shrinks back.
TEST(Dictionary, AnswersAlikeWhateverItsSize)
{
    // Twice as many entries as the size: 6, 8, 10, 24 and 80, on either side
    // of the size from which a dictionary keeps an index.
    for (const int size : {3, 4, 5, 12, 40}) {
        SCOPED_TRACE(size);
        Dictionary d;
        for (int n = 0; n < size; ++n) {
            d.SetValue(QStringLiteral("k%1").arg(n), n);
            d.SetValue(n, QStringLiteral("v%1").arg(n));
        }
        ASSERT_EQ(d.Count(), 2 * size);
        d.SetValue(QStringLiteral("k0"), -1);   // keeps its place
        EXPECT_EQ(d.Key(0).StringValue(), QStringLiteral("k0"));
        EXPECT_EQ(d.ValueAt(0).Int32Value(), -1);
        EXPECT_EQ(d.Value(double(size - 1)).StringValue(), QStringLiteral("v%1").arg(size - 1));
        EXPECT_FALSE(d.HasKey(QStringLiteral("k%1").arg(size)));
        EXPECT_FALSE(d.HasKey(QStringLiteral("v0")));   // a value is no key

        // Removing every other entry from the front moves the rest up.
        for (int n = 0; n < size; n += 2)
            d.Remove(QStringLiteral("k%1").arg(n));
        for (int at = 0; at < d.Count(); ++at)
            EXPECT_EQ(d.Value(d.Key(at)), d.ValueAt(at));
        EXPECT_THROW(d.Value(QStringLiteral("k0")), KeyNotFoundException);
        EXPECT_EQ(d.Lookup(0, QString()).StringValue(), QStringLiteral("v0"));

        d.Clear();
        EXPECT_FALSE(d.HasKey(0));
        d.SetValue(0, 1);
        EXPECT_EQ(d.Value(0.0).Int32Value(), 1);
        EXPECT_EQ(d.Count(), 1);
    }
}

TEST(Collection, IsNumberedFromOne)
{
    Collection c;
    c.Add("a");
    c.Add("b");
    EXPECT_EQ(c.Item(1).StringValue(), QStringLiteral("a"));
    EXPECT_THROW(c.Item(0), OutOfBoundsException);
    EXPECT_THROW(c.Item(3), OutOfBoundsException);
}

TEST(Variant, CheckedGettersRaiseOnMismatch)
{
    EXPECT_THROW(Variant("text").DateValue(), TypeMismatchException);
    EXPECT_THROW(Variant(NewDictionary()).StringValue(), TypeMismatchException);
    EXPECT_THROW(Variant(3).As<Dictionary>(), TypeMismatchException);
    EXPECT_EQ(Variant(3.9).Int32Value(), 3);
    EXPECT_EQ(Variant(-3.9).Int32Value(), -3);
    EXPECT_EQ(Variant(1e12).Int32Value(), 2147483647);
    EXPECT_EQ(Variant().As<Dictionary>(), nullptr);
    auto d = NewDictionary();
    EXPECT_EQ(Variant(d).As<Dictionary>(), d);
}

TEST(Variant, KeysCompareNumbersByValueAndObjectsByIdentity)
{
    EXPECT_EQ(Variant(2), Variant(2.0));
    EXPECT_NE(Variant("2"), Variant(2));
    EXPECT_NE(Variant(NewDictionary()), Variant(NewDictionary()));
}

// Small dictionaries are searched in order, larger ones through an index:
// every size finds, replaces and removes alike, keys of numbers by value.
TEST(Dictionary, FindsReplacesAndRemovesAlikeAtEverySize)
{
    for (const int size : {1, 8, 9, 10, 12, 13, 40}) {
        SCOPED_TRACE(size);
        Dictionary d;
        for (int i = 0; i < size; ++i)
            d.SetValue(QStringLiteral("k%1").arg(i), i);
        d.SetValue(1000, "number");
        ASSERT_EQ(d.Count(), size + 1);
        for (int i = 0; i < size; ++i)
            EXPECT_EQ(d.Value(QStringLiteral("k%1").arg(i)).Int32Value(), i);
        EXPECT_EQ(d.Value(1000.0).StringValue(), QStringLiteral("number"));
        EXPECT_FALSE(d.HasKey(QStringLiteral("1000"))) << "a text never equals a number";
        EXPECT_FALSE(d.HasKey(QStringLiteral("k%1").arg(size)));
        d.SetValue(QStringLiteral("k0"), -1);
        EXPECT_EQ(d.Count(), size + 1) << "a key set again keeps its place";
        EXPECT_EQ(d.ValueAt(0).Int32Value(), -1);
        // Removing from the front down to nothing leaves the rest found.
        for (int i = 0; i < size; ++i) {
            d.Remove(QStringLiteral("k%1").arg(i));
            EXPECT_EQ(d.Lookup(QStringLiteral("k%1").arg(i), "gone").StringValue(), QStringLiteral("gone"));
            if (i + 1 < size) {
                EXPECT_EQ(d.Value(QStringLiteral("k%1").arg(size - 1)).Int32Value(), size - 1);
            }
            EXPECT_EQ(d.Value(1000).StringValue(), QStringLiteral("number"));
        }
        EXPECT_EQ(d.Count(), 1);
    }
}
