/*
 * Entries are found by dictionary address and stamped with the current document's number. Find and
 * Keep renew the stamp, and EndDocument drops entries with an older one, so both belong between
 * BeginDocument and EndDocument. Each entry holds one count in mUses, which share adds and release
 * takes back.
 */
#include "storage/XmlTextCache.h"

bool XmlTextCache::Keepable(const Dictionary &dictionary)
{
    if (!dictionary.Frozen())
        return false;
    for (int i = 0; i < dictionary.Count(); ++i)
        if (dictionary.ValueAt(i).type() == Variant::Type::Object)
            return false;
    return true;
}

void XmlTextCache::EndDocument(qsizetype length)
{
    mLastSize = length;
    std::erase_if(mTexts, [this](const auto &entry) {
        if (entry.second.Document == mDocument)
            return false;
        release(entry.second.Bytes);
        return true;
    });
}

const QByteArray *XmlTextCache::Find(const Dictionary *dictionary, int depth)
{
    const auto found = mTexts.find(dictionary);
    // A text written at another depth is a miss; a later Keep replaces it.
    if (found == mTexts.end() || found->second.Depth != depth)
        return nullptr;
    found->second.Document = mDocument;
    return &found->second.Bytes;
}

void XmlTextCache::Keep(const DictionaryRef &dictionary, int depth, QByteArrayView text)
{
    // Shared before the old text is released: if both are equal, the count goes from 1 to 2 and
    // back, and the copy survives.
    QByteArray bytes = share(text);
    Text &kept = mTexts[dictionary.get()];
    if (kept.Held)
        release(kept.Bytes);
    kept = Text{dictionary, depth, std::move(bytes), mDocument};
}

QByteArray XmlTextCache::share(QByteArrayView text)
{
    // Looked up in place: only a text not kept yet is copied.
    const QByteArray probe = QByteArray::fromRawData(text.data(), text.size());
    if (const auto found = mUses.find(probe); found != mUses.end()) {
        ++found->second;
        return found->first;
    }
    return mUses.emplace(text.toByteArray(), 1).first->first;
}

void XmlTextCache::release(const QByteArray &text)
{
    const auto found = mUses.find(text);
    if (found != mUses.end() && --found->second == 0)
        mUses.erase(found);
}
