#pragma once

#include <string_view>

// The plain XML that the program writes, told apart from everything else that
// XML allows. Text that passes is one well-formed document that every
// conforming reader reads alike; text that does not pass may still be XML,
// and is left to a reader that knows all of it.
namespace XmlPlainText {

// True for UTF-8 text without a byte-order mark that holds, in this order: at
// most the declaration (version "1.0", encoding "UTF-8", standalone), blanks
// and comments, one element, blanks and comments. Inside it: elements nested
// at most maxDepth deep, whose names are of ASCII letters, digits, "_", "-"
// and "." (no prefixes), each attribute once and at most
// XmlDocument::kMaxParseAttributes of them; text and attribute values of
// XML characters, with only the five predefined entities and character
// references; CDATA sections and comments. No carriage return anywhere (line
// ends would be translated), no tab or line break in an attribute value and
// no character reference below a space there (attribute values would be
// normalised), no document type and no processing instruction.
bool IsPlain(std::string_view text, int maxDepth);

}
