#pragma once

#include "platform/core/Object.h"
#include "platform/core/Variant.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

// Key/value pairs that keep the order in which their keys were first set.
// Keys compare as Variant's operator== says (numbers by value, texts exactly).
class Dictionary : public Object {
public:
    int Count() const { return int(mEntries.size()); }
    bool HasKey(const Variant &key) const;
    // The value under key; KeyNotFoundException when there is none.
    Variant Value(const Variant &key) const;
    // Value without a copy, for a reader that holds the dictionary while it
    // reads the value (every stored record is read at each launch).
    const Variant &ValueRef(const Variant &key) const;
    Variant Lookup(const Variant &key, const Variant &defaultValue) const;
    // Sets the value; a new key goes last, an existing one keeps its place.
    void SetValue(const Variant &key, const Variant &value);
    // KeyNotFoundException when there is no such key.
    void Remove(const Variant &key);
    void Clear();
    // Gives back the room kept for keys yet to come, once a dictionary is
    // complete (as one read from a file is).
    void Compact() { mEntries.shrink_to_fit(); }
    // Makes room for `count` entries in all, when the number is known
    // beforehand (as it is for one read from a file).
    void Reserve(int count) { mEntries.reserve(std::size_t(std::max(count, 0))); }
    // Makes the dictionary read-only for good: SetValue, Remove and Clear
    // raise from now on. A frozen dictionary can be shared between saves and
    // threads, and its written text kept with it (XmlTextCache).
    void Freeze() { mFrozen = true; }
    bool Frozen() const { return mFrozen; }
    // The same keys in the same order, each with a value of the same type
    // that compares equal (an Int32 never equals a Double here, since they
    // are written apart). Objects compare by identity.
    bool SameEntries(const Dictionary &other) const;
    // Whether the entry at the enumeration index has this key and value, as
    // SameEntries compares them; false past the end.
    bool EntryIs(int index, const Variant &key, const Variant &value) const;

    // The key and the value at an enumeration index from 0 (OutOfBoundsException).
    Variant Key(int index) const;
    Variant ValueAt(int index) const;
    std::vector<Variant> Keys() const;
    std::vector<Variant> Values() const;

private:
    struct KeyHash {
        std::size_t operator()(const Variant &v) const { return v.Hash(); }
    };
    struct Entry {
        Variant key;
        Variant value;
    };
    std::vector<Entry> mEntries;
    std::unordered_map<Variant, std::size_t, KeyHash> mIndex;
    // Where the next look-up of a few entries begins (see positionOf): a
    // hint only, which readers on several threads may move at once, and which
    // a copy starts afresh.
    struct SearchHint {
        mutable std::atomic<std::uint32_t> Next{0};
        SearchHint() = default;
        SearchHint(const SearchHint &) {}
        SearchHint &operator=(const SearchHint &) { return *this; }
    };
    SearchHint mNextLooked;
    bool mFrozen = false;

    void refuseIfFrozen() const;
    static bool same(const Variant &a, const Variant &b) { return a.type() == b.type() && a == b; }
};

using DictionaryRef = std::shared_ptr<Dictionary>;
inline DictionaryRef NewDictionary()
{
    return std::make_shared<Dictionary>();
}
