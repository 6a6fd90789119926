/*
 * Reads a control's picture from the resources once and serves later requests from a cache.
 */
#include "controls/ControlPictures.h"

#include "platform/core/Exceptions.h"

#include <QFile>
#include <QHash>

PictureRef ControlPictures::Get(const QString &name)
{
    static QHash<QString, PictureRef> loaded;
    if (PictureRef picture = loaded.value(name))
        return picture;
    QFile file(QStringLiteral(":/controls/%1.png").arg(name));
    PictureRef picture;
    if (file.open(QIODevice::ReadOnly))
        picture = Picture::FromPNG(file.readAll());
    // Thrown before the insert, so a failed name is not cached and is read again next time.
    if (!picture)
        throw RuntimeException(QStringLiteral("The control picture \"%1\" is missing").arg(name));
    loaded.insert(name, picture);
    return picture;
}
