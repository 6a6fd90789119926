/*
 * Finds values by key while a vector keeps the entries in insertion order. positionOf scans up to
 * twelve entries and beyond that asks mIndex, which maps a key to its place in mEntries. SetValue,
 * Remove and Clear must therefore leave the index empty at twelve entries or fewer and complete
 * above that; each calls refuseIfFrozen before it changes anything. ValueRef and Lookup also share
 * a hint that affects where a scan starts, not what it finds.
 */
#include "platform/core/Dictionary.h"

#include "platform/core/Exceptions.h"

#include <algorithm>
#include <cstring>

// A dictionary of a few entries (every section of a stored form) is searched
// in order; the index is kept only beyond that, made and kept up by the
// changes alone, so a reader changes nothing but where the next search
// begins.
namespace {
constexpr std::size_t kSearchedInOrder = 12;

// Text keys are the rule: a text equals only a text of the same characters,
// and the keys of one dictionary mostly differ in length already.
bool sameText(const QString &a, const QString &b)
{
    // The length is compared first, then the address, which settles strings sharing one buffer
    // without reading them.
    return a.size() == b.size()
        && (a.constData() == b.constData()
            || std::memcmp(a.constData(), b.constData(), std::size_t(a.size()) * sizeof(QChar)) == 0);
}

// The search begins where the last one found its key and goes round: a
// record is mostly read in the order it was written.
template <typename Entries, typename Index>
std::ptrdiff_t positionOf(const Entries &entries, const Index &index, const Variant &key,
                          std::atomic<std::uint32_t> *next = nullptr)
{
    if (entries.size() <= kSearchedInOrder) {
        if (const QString *text = key.IfString()) {
            const std::size_t count = entries.size();
            // The hint may be larger than the count after entries were removed, so it is cut to
            // the count. Relaxed order is enough because no other data depends on it.
            const std::size_t from = next ? std::min<std::size_t>(next->load(std::memory_order_relaxed), count) : 0;
            for (std::size_t n = 0; n < count; ++n) {
                // Goes round once: with 4 entries and a start at 3, the places tried are 3, 0, 1,
                // 2. A start equal to the count begins at 0.
                const std::size_t i = from + n < count ? from + n : from + n - count;
                if (const QString *other = entries[i].key.IfString(); other && sameText(*other, *text)) {
                    // Stores the place after the match, so reading keys in stored order finds each
                    // one at the first try.
                    if (next)
                        next->store(std::uint32_t(i + 1), std::memory_order_relaxed);
                    return std::ptrdiff_t(i);
                }
            }
            return -1;
        }
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].key == key)
                return std::ptrdiff_t(i);
        return -1;
    }
    const auto it = index.find(key);
    return it == index.end() ? -1 : std::ptrdiff_t(it->second);
}
}

bool Dictionary::HasKey(const Variant &key) const
{
    // Passes no hint, so a scan starts at the first entry and the readers' hint stays where it is.
    return positionOf(mEntries, mIndex, key) >= 0;
}

Variant Dictionary::Value(const Variant &key) const
{
    return ValueRef(key);
}

const Variant &Dictionary::ValueRef(const Variant &key) const
{
    // The reference returned below points into mEntries, so a change to the dictionary can leave
    // it dangling.
    const std::ptrdiff_t at = positionOf(mEntries, mIndex, key, &mNextLooked.Next);
    if (at < 0) {
        QString name;
        try {
            name = key.StringValue();
        } catch (const RuntimeException &) {
            // A key without a text form must not replace the missing-key failure with its own, so
            // a placeholder stands in the message.
            name = QStringLiteral("<object>");
        }
        throw KeyNotFoundException(QStringLiteral("Key not found: %1").arg(name));
    }
    return mEntries[std::size_t(at)].value;
}

Variant Dictionary::Lookup(const Variant &key, const Variant &defaultValue) const
{
    const std::ptrdiff_t at = positionOf(mEntries, mIndex, key, &mNextLooked.Next);
    return at < 0 ? defaultValue : mEntries[std::size_t(at)].value;
}

void Dictionary::refuseIfFrozen() const
{
    if (mFrozen)
        throw UnsupportedOperationException(QStringLiteral("The dictionary is read-only"));
}

void Dictionary::SetValue(const Variant &key, const Variant &value)
{
    // Comes before the search, so a frozen dictionary refuses even a value equal to the one it
    // holds.
    refuseIfFrozen();
    if (const std::ptrdiff_t at = positionOf(mEntries, mIndex, key); at >= 0) {
        mEntries[std::size_t(at)].value = value;
        return;
    }
    if (mEntries.empty())
        mEntries.reserve(4);
    mEntries.push_back({key, value});
    // The thirteenth entry is where scanning ends, so all thirteen are indexed at once, places 0
    // to 12. The fourteenth then adds just its own place, 13.
    if (mEntries.size() == kSearchedInOrder + 1) {
        for (std::size_t i = 0; i < mEntries.size(); ++i)
            mIndex.emplace(mEntries[i].key, i);
    } else if (mEntries.size() > kSearchedInOrder + 1) {
        mIndex.emplace(key, mEntries.size() - 1);
    }
}

void Dictionary::Remove(const Variant &key)
{
    refuseIfFrozen();
    const std::ptrdiff_t at = positionOf(mEntries, mIndex, key);
    if (at < 0)
        throw KeyNotFoundException(QStringLiteral("Key not found"));
    mEntries.erase(mEntries.begin() + at);
    // Erasing shifts the places of later entries, so the index is made anew. Going from 13 entries
    // to 12 leaves it empty, which matters because emplace in SetValue would not overwrite an old
    // place.
    mIndex.clear();
    if (mEntries.size() > kSearchedInOrder)
        for (std::size_t i = 0; i < mEntries.size(); ++i)
            mIndex.emplace(mEntries[i].key, i);
}

void Dictionary::Clear()
{
    refuseIfFrozen();
    mEntries.clear();
    mIndex.clear();
}

bool Dictionary::SameEntries(const Dictionary &other) const
{
    if (mEntries.size() != other.mEntries.size())
        return false;
    // Compares place by place, so the same pairs in another order count as different.
    for (std::size_t i = 0; i < mEntries.size(); ++i)
        if (!EntryIs(int(i), other.mEntries[i].key, other.mEntries[i].value))
            return false;
    return true;
}

bool Dictionary::EntryIs(int index, const Variant &key, const Variant &value) const
{
    if (index < 0 || index >= Count())
        return false;
    const Entry &entry = mEntries[std::size_t(index)];
    return same(entry.key, key) && same(entry.value, value);
}

Variant Dictionary::Key(int index) const
{
    if (index < 0 || index >= Count())
        throw OutOfBoundsException(QStringLiteral("Dictionary index %1").arg(index));
    return mEntries[std::size_t(index)].key;
}

Variant Dictionary::ValueAt(int index) const
{
    if (index < 0 || index >= Count())
        throw OutOfBoundsException(QStringLiteral("Dictionary index %1").arg(index));
    return mEntries[std::size_t(index)].value;
}

std::vector<Variant> Dictionary::Keys() const
{
    std::vector<Variant> keys;
    keys.reserve(mEntries.size());
    for (const auto &e : mEntries)
        keys.push_back(e.key);
    return keys;
}

std::vector<Variant> Dictionary::Values() const
{
    std::vector<Variant> values;
    values.reserve(mEntries.size());
    for (const auto &e : mEntries)
        values.push_back(e.value);
    return values;
}
