#include "base/Product.h"

#include "platform/ui/System.h"

QString Product::ShortVersion()
{
    return QStringLiteral(SHADEBOX_VERSION);
}

void Product::ShowMakerPage(const char *path)
{
    System::ShowURL(QString::fromLatin1(kMakerSite) + QString::fromLatin1(path));
}
