#pragma once

#include <memory>

// Base of every reference-counted value that a Variant can hold (dictionaries,
// collections, files, pictures, records of the program). Ownership is shared:
// an object lives while a reference to it does.
class Object : public std::enable_shared_from_this<Object> {
public:
    virtual ~Object() = default;
};

using ObjectRef = std::shared_ptr<Object>;
