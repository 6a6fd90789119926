/*
 * Holds the icon view's display settings and derives grid spacing and label colour from them.
 * Setters store the new value first, because the restyling, arranging and measuring that follow
 * read the fields back. A background change recolours the labels through SetFontColor, and
 * Event_Change then reports it. SetObjects swaps in a whole new item array and places its items by
 * the current arrange and snap settings.
 */
#include "views/icons/ObjectsCanvas.h"

#include "platform/graphics/PixelMath.h"

#include <QFileInfo>
#include <algorithm>

// The step between rows, so it is applied to y, while GridVertical is the step between columns,
// applied to x.
int ObjectsCanvas::GridHorizontal() const
{
    return ViewHeight + 50;
}

int ObjectsCanvas::GridVertical() const
{
    const int a = mFontSize * 14;
    // Font size 12 gives 168 plus a tenth, 184.8, cut to 184.
    return Truncate(a + a * 0.1);
}

int ObjectsCanvas::StartVerticalGrid() const
{
    // Centres the icon in its column, 5 to the right: a step of 184 and a width of 64 give 65.
    return Truncate((GridVertical() - ViewWidth) / 2.0 + 5);
}

int ObjectsCanvas::FirstRowTop() const
{
    return Truncate(0.1 * GridHorizontal());
}

int ObjectsCanvas::IconSize() const
{
    return std::max(ViewWidth, ViewHeight);
}

void ObjectsCanvas::SetIconSize(int size)
{
    ViewWidth = ViewHeight = size;
    UpdateObjectsSize();
    adjustSizeInPlace(true, false);
    Refresh();
    Event_Change(false);
}

void ObjectsCanvas::SetFontSize(int size)
{
    mFontSize = size;
    restyleItems([this](DraggableObject &item) { item.SetFontSize(mFontSize); });
    Refresh();
    Event_Change(false);
}

void ObjectsCanvas::SetFont(const QString &font)
{
    mFont = font;
    restyleItems([this](DraggableObject &item) { item.SetFont(mFont); });
    Refresh();
}

void ObjectsCanvas::SetSnapToGrid(bool value)
{
    // Moves no item now; later placements read it through ActualSnapToGrid, where the command key
    // inverts it.
    mSnapToGrid = value;
    Event_Change(false);
}

void ObjectsCanvas::SetKeepArranged(int key, bool inSlices)
{
    // A negative key ends the arranging and leaves the items where they lie.
    mKeepArranged = key;
    {
        const OrderChange told(*this);
        if (key >= 0 && inSlices)
            arrangeInSlices(key);
        else if (key >= 0)
            Cleanup(key);
    }
    Event_Change(false);
}

void ObjectsCanvas::SetBackgroundColor(Color color)
{
    mBackgroundColor = color;
    SetFontColor();
    Event_Change(false);
}

void ObjectsCanvas::SetHasBackgroundColor(bool value)
{
    mHasBackgroundColor = value;
    SetFontColor();
    Event_Change(false);
}

void ObjectsCanvas::SetHasBackGroundImage(bool value)
{
    mHasBackGroundImage = value;
    SetFontColor();
    Event_Change(false);
}

void ObjectsCanvas::SetBackGroundImageFile(const FolderItemRef &file)
{
    mBackGroundImageFile = file;
    if (file) {
        // Taken before the picture changes, so items are restyled only if the label colour really
        // differs.
        const Color labels = FontColor();
        // Only a regular file is read as a picture; the reader caps what it allocates.
        BackGroundImage = QFileInfo(file->NativePath()).isFile() ? Picture::OpenAsPicture(*file) : nullptr;
        // Whether a picture is shown now decides the labels' colour.
        if (FontColor() != labels)
            SetFontColor();
        Refresh();
    }
    Event_Change(false);
}

void ObjectsCanvas::SetScrollImage(bool value)
{
    mScrollImage = value;
    Event_Change(false);
}

Color ObjectsCanvas::FontColor() const
{
    const Color white = Color::FromRGB(255, 255, 255), black = Color::FromRGB(0, 0, 0);
    // Picture mode shows the colour (or white) until a picture is there to show.
    if (mHasBackGroundImage && BackGroundImage)
        return white;
    if (!mHasBackgroundColor)
        return black;
    const int largest = std::max({mBackgroundColor.Red, mBackgroundColor.Green, mBackgroundColor.Blue});
    const int smallest = std::min({mBackgroundColor.Red, mBackgroundColor.Green, mBackgroundColor.Blue});
    const double value = largest / 255.0;
    const double saturation = largest == 0 ? 0.0 : double(largest - smallest) / largest;
    // Pale backgrounds get black labels, dark or strongly coloured ones white: grey 64 scores
    // 1.251 and gets black, grey 63 scores 1.247 and gets white, as does pure red at 1.0.
    return value + (1 - saturation) > 1.25 ? black : white;
}

void ObjectsCanvas::SetFontColor()
{
    const Color colour = FontColor();
    restyleItems([colour](DraggableObject &item) { item.SetFontColor(colour); });
    Refresh();
}

void ObjectsCanvas::SetObjects(const ObjectArrayRef &objs)
{
    {
        const OrderChange told(*this);
        // Keeps hold of the old array, whose Busy section stays entered while mObjects is
        // replaced.
        const ObjectArrayRef array = mObjects;
        EnteredSection lock(array->Busy);
        mObjects = objs;
        mDocument.Follow(objs);
        arrangeOrSnap(objs->Items);
        AdjustSize(false, false);
    }
    Event_Change(true);
}

void ObjectsCanvas::SelectAll()
{
    mDocument->SelectAll();
}
