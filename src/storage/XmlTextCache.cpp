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
    std::erase_if(mTexts, [this](const auto &entry) { return entry.second.Document != mDocument; });
}

const QByteArray *XmlTextCache::Find(const Dictionary *dictionary, int depth)
{
    const auto found = mTexts.find(dictionary);
    if (found == mTexts.end() || found->second.Depth != depth)
        return nullptr;
    found->second.Document = mDocument;
    return &found->second.Bytes;
}

void XmlTextCache::Keep(const DictionaryRef &dictionary, int depth, QByteArray text)
{
    mTexts[dictionary.get()] = Text{dictionary, depth, std::move(text), mDocument};
}
