#pragma once

#include "platform/core/Dictionary.h"
#include "platform/core/Exceptions.h"
#include "platform/core/MemoryBlock.h"
#include "platform/core/Variant.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

// What the dictionary readers share: the values of the dialect's elements read
// from their text, whichever parser hands the text over.
namespace XmlDictionaryValues {

// The plain numeric reading: the number at the start of the text (after
// blanks), 0 when there is none.
double LeadingNumber(const QString &text);
// The text of a "string" or "key" element, its backslash escapes undone when
// the element says it holds them.
QString StringContent(const QString &contents, bool escaped);

bool IsContainerName(QStringView name);
// Whether the value of an element of this name is read from its contents; the
// others are nothing, a flag, a container or not of the dialect.
bool ReadsContents(QStringView name);
// The value of an element other than a container, by its name; false in
// `known` for a name that the dialect does not hold. `contents` is asked for
// only by the names that read it.
Variant LeafValue(QStringView name, bool escaped, const std::function<QString()> &contents, bool &known);

// Base64 decoded from the text as it comes, piece by piece, without a copy of
// it: every character outside the alphabet (the line breaks and indentation,
// the "=" padding, anything else) is passed over, as Qt's lenient decoding
// passes it over.
class Base64Lines {
public:
    void Add(QStringView text);
    // The same for UTF-8 text: every byte of a character outside ASCII is
    // outside the alphabet, as the character is.
    void Add(std::string_view utf8);
    // The room grown piece by piece is handed back, so that a loaded picture
    // holds no more memory than its bytes (shrinking stays in place).
    QByteArray Take();

private:
    template <typename Unit>
    void addUnits(const Unit *begin, const Unit *end);

    QByteArray mBytes;
    unsigned mBits = 0;
    int mCount = 0;
};

// The entries are read aside first and taken over only when the whole
// document was accepted, so that one refused half-way leaves the dictionary
// as it was.
template <typename Read>
bool ReadAside(Dictionary &dictionary, Read &&read)
{
    auto aside = NewDictionary();
    try {
        if (!read(Variant(aside)))
            return false;
    } catch (const XmlException &) {
        return false;
    }
    dictionary.Clear();
    for (int i = 0; i < aside->Count(); ++i)
        dictionary.SetValue(aside->Key(i), aside->ValueAt(i));
    return true;
}

}
