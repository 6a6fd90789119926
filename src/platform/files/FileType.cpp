/*
 * Keeps one process-wide list of file types, which Declare fills and Find searches by exact name
 * from the front.
 */
#include "platform/files/FileType.h"

namespace {
std::vector<std::shared_ptr<FileType>> &declared_()
{
    static std::vector<std::shared_ptr<FileType>> list;
    return list;
}
}

void FileType::Declare(std::shared_ptr<FileType> type)
{
    if (!type)
        return;
    for (auto &known : declared_())
        if (known->Name == type->Name) {
            // Replacing within the slot keeps the list's order; whoever still holds the old
            // pointer keeps the old type alive.
            known = std::move(type);
            return;
        }
    declared_().push_back(std::move(type));
}

const std::vector<std::shared_ptr<FileType>> &FileType::Declared()
{
    return declared_();
}

std::shared_ptr<FileType> FileType::Find(const QString &name)
{
    for (const auto &known : declared_())
        if (known->Name == name)
            return known;
    return nullptr;
}
