/*
 * Rebuilds an item's model from its stored dictionary, and shortens text to a pixel width measured
 * in the font it resolves.
 */
#include "views/icons/ObjectCanvasModule.h"

#include "folders/ManagedFolder.h"
#include "platform/core/Exceptions.h"
#include "platform/graphics/Graphics.h"

#include <QFontMetrics>

namespace {
constexpr int kManagedFolder = 1;
}

DragObjectRef ObjectCanvasModule::CreateDragObject(const DictionaryRef &stored)
{
    // Nil input raises, so a nil result means only a kind other than 1.
    if (!stored)
        throw NilObjectException();
    if (stored->Lookup(QStringLiteral("kInterfaceid"), kManagedFolder).Int32Value() != kManagedFolder)
        return nullptr;
    return std::make_shared<ManagedFolder>(stored);
}

QString ObjectCanvasModule::TruncString(const QString &text, int width, bool middle, const QString &fontName,
                                        int fontSize, bool bold)
{
    const QFontMetrics metrics(Graphics::ResolveFont(fontName, fontSize, bold, false, false));
    // A negative width is taken as 0.
    return metrics.elidedText(text, middle ? Qt::ElideMiddle : Qt::ElideRight, std::max(0, width));
}
