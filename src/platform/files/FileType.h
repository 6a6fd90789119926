#pragma once

#include "platform/core/Object.h"

#include <QString>
#include <memory>
#include <vector>

// A kind of file the program names: its name, its extensions (each with its
// leading dot, joined by ";"), and the four-character type and creator codes that
// other systems keep with a file (Linux keeps none; they are carried as given).
class FileType : public Object {
public:
    QString Name;
    QString Extensions;
    QString MacType;
    QString MacCreator;

    // Makes the type known to the program's file operations by its name. A second
    // declaration of the same name takes the place of the first.
    static void Declare(std::shared_ptr<FileType> type);
    // The declared types, in the order of their first declaration.
    static const std::vector<std::shared_ptr<FileType>> &Declared();
    // The declared type of that name; nil when there is none.
    static std::shared_ptr<FileType> Find(const QString &name);
};
