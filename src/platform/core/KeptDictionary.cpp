#include "platform/core/KeptDictionary.h"

const DictionaryRef &KeptDictionary::kept() const
{
    static const DictionaryRef none;
    return mKept ? *mKept : none;
}

// The entries that matched so far go first into the new dictionary, in order.
void KeptDictionary::takeMatched()
{
    mFresh = NewDictionary();
    for (int i = 0; i < mMatched; ++i)
        mFresh->SetValue(kept()->Key(i), kept()->ValueAt(i));
}

void KeptDictionary::SetValue(const Variant &key, const Variant &value)
{
    if (!mFresh) {
        if (kept() && kept()->EntryIs(mMatched, key, value)) {
            ++mMatched;
            return;
        }
        takeMatched();
    }
    mFresh->SetValue(key, value);
}

DictionaryRef KeptDictionary::Done()
{
    if (!mFresh) {
        if (kept() && mMatched == kept()->Count())
            return kept();
        // Fewer entries than last time.
        takeMatched();
    }
    if (!mKept)
        return std::move(mFresh);
    mFresh->Freeze();
    *mKept = mFresh;
    return std::move(mFresh);
}
