#pragma once

#include "folders/DragObjectInterface.h"
#include "platform/core/Dictionary.h"

// Turns the stored form of a view item's model back into a model.
namespace ObjectCanvasModule {
// The kind of model is the stored "kInterfaceid" (1 when absent): 1 is a
// managed item, rebuilt from the stored form; any other kind gives nil.
// Failures of the rebuilding reach the caller.
DragObjectRef CreateDragObject(const DictionaryRef &stored);

// The text shortened with an ellipsis so that it is at most width pixels wide in
// the named font and size (bold when asked, as a bold label is drawn): in the
// middle (middle) or at the end. A text that fits comes back unchanged.
QString TruncString(const QString &text, int width, bool middle, const QString &fontName, int fontSize,
                    bool bold = false);
}
