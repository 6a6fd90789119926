#include "platform/core/Dictionary.h"

#include "platform/core/Exceptions.h"

bool Dictionary::HasKey(const Variant &key) const
{
    return mIndex.find(key) != mIndex.end();
}

Variant Dictionary::Value(const Variant &key) const
{
    auto it = mIndex.find(key);
    if (it == mIndex.end()) {
        QString name;
        try {
            name = key.StringValue();
        } catch (const RuntimeException &) {
            name = QStringLiteral("<object>");
        }
        throw KeyNotFoundException(QStringLiteral("Key not found: %1").arg(name));
    }
    return mEntries[it->second].value;
}

Variant Dictionary::Lookup(const Variant &key, const Variant &defaultValue) const
{
    auto it = mIndex.find(key);
    return it == mIndex.end() ? defaultValue : mEntries[it->second].value;
}

void Dictionary::refuseIfFrozen() const
{
    if (mFrozen)
        throw UnsupportedOperationException(QStringLiteral("The dictionary is read-only"));
}

void Dictionary::SetValue(const Variant &key, const Variant &value)
{
    refuseIfFrozen();
    auto it = mIndex.find(key);
    if (it != mIndex.end()) {
        mEntries[it->second].value = value;
        return;
    }
    mIndex.emplace(key, mEntries.size());
    mEntries.push_back({key, value});
}

void Dictionary::Remove(const Variant &key)
{
    refuseIfFrozen();
    auto it = mIndex.find(key);
    if (it == mIndex.end())
        throw KeyNotFoundException(QStringLiteral("Key not found"));
    const std::size_t at = it->second;
    mIndex.erase(it);
    mEntries.erase(mEntries.begin() + std::ptrdiff_t(at));
    for (auto &[k, index] : mIndex)
        if (index > at)
            --index;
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
