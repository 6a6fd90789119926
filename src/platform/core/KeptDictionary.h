#pragma once

#include "platform/core/Dictionary.h"

// Makes a dictionary entry by entry beside the one made last time, and
// answers that very dictionary, frozen, while every entry matches it: a part
// of a stored form that did not change is neither built nor encoded again
// (XmlTextCache). Only where an entry differs is a new dictionary made, which
// is then frozen and kept in its place. Without a place to keep it, it makes
// a new dictionary that is not frozen.
class KeptDictionary {
public:
    // `kept` holds the dictionary made last time (nil at first) and is
    // replaced by Done when an entry differed; it may be nil itself.
    explicit KeptDictionary(DictionaryRef *kept) : mKept(kept) {}

    void SetValue(const Variant &key, const Variant &value);
    // The kept dictionary when every entry matched it, else the new one.
    DictionaryRef Done();

private:
    DictionaryRef *mKept;
    DictionaryRef mFresh;   // made at the first entry that differs
    int mMatched = 0;       // the entries that matched so far

    const DictionaryRef &kept() const;
    void takeMatched();
};
