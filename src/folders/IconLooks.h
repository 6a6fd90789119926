#pragma once

#include "platform/graphics/Picture.h"

#include <QByteArray>
#include <QString>

// The icons drawn for each look (IconGetter::Look), shared by every item of
// that look, with the translucent copy and the stored form's PNG bytes made
// once for all of them: a thousand text files draw one icon, and a hide or
// show, which keeps an item's type, draws none. A shared icon is not meant
// to be drawn into; one that was is no longer handed out for its look.
// Safe to use from any thread.
class IconLooks {
public:
    // The PNG bytes of an icon, its translucent copy and its mask.
    struct Encoded {
        QByteArray Icon, Dimmed, Mask;
    };

    // The icon kept for the look, or nil; nil for an empty look.
    static PictureRef Find(const QString &look);
    // Keeps the icon for the look and answers the one kept: when another was
    // kept for it meanwhile, that one. An empty look keeps nothing.
    static PictureRef Keep(const QString &look, const PictureRef &icon);
    // The translucent copy of an icon (ManagedFolder::TransparentMask), made
    // once for an icon kept for its look, else made now.
    static PictureRef DimmedOf(const QString &look, const PictureRef &icon);
    // The bytes of an icon kept for its look and of its translucent copy and
    // mask, encoded once; false for any other icon, which the caller encodes.
    static bool EncodedOf(const QString &look, const PictureRef &icon, Encoded &bytes);
    // Forgets every look: the next request draws again (a theme change, tests).
    static void Forget();
};
