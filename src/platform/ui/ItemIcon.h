#pragma once

#include "platform/graphics/Picture.h"

#include <QIcon>

class FolderItem;
class Graphics;

// The desktop's icon of a file or folder, from the icon theme (the theme that
// Runtime chooses, hicolor as its fallback). Where the theme has no icon for an
// item, the program's own file and folder pictures stand in, so every item has
// an icon.
class ItemIcon {
public:
    // Read when it is made: the icon of the item as it is at that moment.
    explicit ItemIcon(const FolderItem &item);
    // The same for an item known to be a folder or not (links followed).
    ItemIcon(const FolderItem &item, bool directory);

    // The transform of the disabled look.
    static constexpr int kTransformDisabled = 1;

    // Draws the icon into g, blended through its transparency, scaled to fit the
    // rectangle and centred in it. With the transform kTransformDisabled the
    // theme's disabled (greyed) look is drawn; any other transform draws the
    // normal look. The alignment is accepted for the callers that pass one; the
    // icon is always centred.
    void DrawIcon(Graphics &g, int x, int y, int width, int height);
    void DrawIcon(Graphics &g, int x, int y, int width, int height, int alignment, int transform);

    // The icon at size x size pixels as two pictures without masks: its colours
    // (black where it is wholly transparent), and its mask as grey levels (white
    // transparent, black opaque).
    static PictureRef IconImage(const FolderItem &item, int size);
    static PictureRef IconMask(const FolderItem &item, int size);

    // What the icon is drawn from, for telling whether two items look alike
    // without drawing either: the theme's icon name, or the program's own file
    // or folder picture; empty when the theme's icon has no name to tell.
    QString LookName() const;
    // The same for the item, told without making its icon.
    static QString LookNameOf(const FolderItem &item);

    // Draws a file's and a folder's icon once, for what the first icon of a
    // run loads while it is drawn: the theme's index files, the plug-ins that
    // read its pictures, the cache they are kept in. For a moment before the
    // first add, so that the first items added are not held up by it. In
    // steps 0 to kThemeAheadSteps - 1, each short, so that the event loop
    // may turn between them: the theme's own index, those of the themes it
    // inherits, then one icon at one size a step.
    static constexpr int kThemeAheadSteps = 6;
    static void LoadThemeAhead(int step);

private:
    QImage render(int width, int height, QIcon::Mode mode) const;
    static QImage render(const QIcon &icon, int width, int height, QIcon::Mode mode);

    QIcon mIcon;
    QString mOwnName;   // the program's own picture in use
};
