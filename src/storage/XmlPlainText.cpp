/*
 * Accepts text only when one PlainTextScan over its full length ends as Plain.
 */
#include "storage/XmlPlainText.h"

#include "storage/PlainTextScan.h"

bool XmlPlainText::IsPlain(std::string_view text, int maxDepth)
{
    return PlainTextScan(text.data(), text.size(), maxDepth).Advance(text.size()) == PlainTextScan::Outcome::Plain;
}
