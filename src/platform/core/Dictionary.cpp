#include "platform/core/Dictionary.h"

#include "platform/core/Exceptions.h"

std::size_t Dictionary::find(const Variant &key) const
{
    if (!mIndex.empty()) {
        const auto it = mIndex.find(key);
        return it == mIndex.end() ? mEntries.size() : it->second;
    }
    std::size_t at = 0;
    while (at < mEntries.size() && !(mEntries[at].key == key))
        ++at;
    return at;
}

void Dictionary::index()
{
    mIndex.reserve(mEntries.size());
    for (std::size_t at = 0; at < mEntries.size(); ++at)
        mIndex.emplace(mEntries[at].key, at);
}

bool Dictionary::HasKey(const Variant &key) const
{
    return find(key) < mEntries.size();
}

Variant Dictionary::Value(const Variant &key) const
{
    const std::size_t at = find(key);
    if (at == mEntries.size()) {
        QString name;
        try {
            name = key.StringValue();
        } catch (const RuntimeException &) {
            name = QStringLiteral("<object>");
        }
        throw KeyNotFoundException(QStringLiteral("Key not found: %1").arg(name));
    }
    return mEntries[at].value;
}

Variant Dictionary::Lookup(const Variant &key, const Variant &defaultValue) const
{
    const std::size_t at = find(key);
    return at == mEntries.size() ? defaultValue : mEntries[at].value;
}

void Dictionary::SetValue(const Variant &key, const Variant &value)
{
    const std::size_t at = find(key);
    if (at < mEntries.size()) {
        mEntries[at].value = value;
        return;
    }
    mEntries.push_back({key, value});
    if (!mIndex.empty())
        mIndex.emplace(key, at);
    else if (mEntries.size() >= kIndexedFrom)
        index();
}

void Dictionary::Remove(const Variant &key)
{
    const std::size_t at = find(key);
    if (at == mEntries.size())
        throw KeyNotFoundException(QStringLiteral("Key not found"));
    mEntries.erase(mEntries.begin() + std::ptrdiff_t(at));
    if (mIndex.empty())
        return;
    mIndex.erase(key);
    for (auto &[k, position] : mIndex)
        if (position > at)
            --position;
}

void Dictionary::Clear()
{
    mEntries.clear();
    mIndex.clear();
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
