#pragma once

#include "platform/core/Variant.h"

#include <QtGlobal>

// The most bytes of text that the data file's writer (XMLDictionary) takes
// for a value written `depth` levels deep, worked out from the value without
// writing it: never less than the writer takes, and hardly more (every tag
// counts as the longest, a tab or a pair of surrogates as escapes).
// Containers nested more than
// XMLDictionary::kMaxDepth deep, which the writer refuses, count nothing.
namespace XmlTextBound {
qint64 Of(const Variant &value, int depth);
}
