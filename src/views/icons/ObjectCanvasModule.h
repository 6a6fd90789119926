#pragma once

#include "folders/DragObjectInterface.h"
#include "platform/core/Dictionary.h"

// Turns the stored form of a view item's model back into a model.
namespace ObjectCanvasModule {
// The kind of model is the stored "kInterfaceid" (1 when absent): 1 is a
// managed item, rebuilt from the stored form; any other kind gives nil.
// Failures of the rebuilding reach the caller.
DragObjectRef CreateDragObject(const DictionaryRef &stored);
}
