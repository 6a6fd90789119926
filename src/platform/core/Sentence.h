#pragma once

#include <QString>

// Messages are put together from parts that may already end a sentence: an
// error's own text, a menu command's name ("Add Items…"). The stop that
// closes such a message goes through here, so that it never doubles one the
// last part brought ("failed..", "Add Items….").
namespace Sentence {
// The text with a full stop after it, unless it already ends with a stop, an
// ellipsis, a question or an exclamation mark (trailing spaces aside, which
// go).
QString Ended(const QString &text);
}
