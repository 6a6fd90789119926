#pragma once

#include "platform/core/Object.h"
#include "platform/core/Variant.h"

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
    Variant Lookup(const Variant &key, const Variant &defaultValue) const;
    // Sets the value; a new key goes last, an existing one keeps its place.
    void SetValue(const Variant &key, const Variant &value);
    // KeyNotFoundException when there is no such key.
    void Remove(const Variant &key);
    void Clear();
    // Gives back the room kept for keys yet to come, once a dictionary is
    // complete (as one read from a file is).
    void Compact() { mEntries.shrink_to_fit(); }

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
    // Where the key's entry is; Count() when there is none.
    std::size_t find(const Variant &key) const;
    void index();

    // Most dictionaries hold a handful of entries (a data file holds
    // thousands of such), and a look along them is quicker than a hash and
    // costs no room: the index is made once a dictionary grows past a few.
    static constexpr std::size_t kIndexedFrom = 12;
    std::vector<Entry> mEntries;
    std::unordered_map<Variant, std::size_t, KeyHash> mIndex;   // empty below kIndexedFrom
};

using DictionaryRef = std::shared_ptr<Dictionary>;
inline DictionaryRef NewDictionary()
{
    return std::make_shared<Dictionary>();
}
