#pragma once

#include "platform/core/BinaryStream.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <vector>

class PrefsIntArray;
using PrefsIntArrayRef = std::shared_ptr<PrefsIntArray>;

// An array of Int32 as a value of the preferences store. Its stored form is the
// upper bound (-1 when empty) followed by the elements from index 0.
class PrefsIntArray : public Object {
public:
    ~PrefsIntArray() override;

    std::vector<std::int32_t> arr;

    // UnsupportedFormatException for an upper bound below -1 or more elements
    // than the stream holds.
    void read(BinaryStream &bs);
    void write(BinaryStream &bs) const;
    PrefsIntArrayRef clone() const;
};
