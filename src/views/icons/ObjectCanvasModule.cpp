#include "views/icons/ObjectCanvasModule.h"

#include "folders/ManagedFolder.h"
#include "platform/core/Exceptions.h"

namespace {
constexpr int kManagedFolder = 1;
}

DragObjectRef ObjectCanvasModule::CreateDragObject(const DictionaryRef &stored)
{
    if (!stored)
        throw NilObjectException();
    if (stored->Lookup(QStringLiteral("kInterfaceid"), kManagedFolder).Int32Value() != kManagedFolder)
        return nullptr;
    return std::make_shared<ManagedFolder>(stored);
}
