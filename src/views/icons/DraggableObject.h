#pragma once

#include "folders/DragObjectInterface.h"
#include "folders/ViewItem.h"
#include "platform/core/Color.h"
#include "platform/core/Dictionary.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Object.h"
#include "platform/core/Variant.h"
#include "platform/graphics/Picture.h"

#include <QPoint>
#include <QSize>
#include <QString>
#include <algorithm>
#include <memory>

class DragPictItem;
class Graphics;
class ItemList;

// One item of the icon view and the list view: a model (the managed item
// behind it) with what a view adds on top of it: a place in the icon view's
// content, an icon size, the label's font, size and colour, the label laid out
// in at most two lines, its index in the view's array and two looks rendered
// ahead, plain and selected, each with a mask. Whether the item is selected is
// the document's (ItemList): the view that draws, hit-tests or stores the
// item says which look counts.
//
// Geometry: the icon box is ImageWidth x ImageHeight (the icon size enlarged by
// a tenth and 2 pixels) with its top-left corner at (Left, Top) in content
// coordinates. The item's picture, Width x Height, holds the icon box centred in
// its top band and the label below; it is drawn at (ActualLeft, Top). Width and
// Height read the whole item but write the icon size.
//
// Both looks are made again by Size, the Font, FontSize and FontColor
// setters, SetIcon and UpdateImage; nothing else makes them. Each is drawn
// when first shown or asked for, as the item was when it was made.
class DraggableObject : public Object, public ViewItem {
public:
    explicit DraggableObject(DragObjectRef model);
    // An item that a view lays out and draws as it takes it
    // (ObjectsCanvas::AddObjects): made with no label and no looks, so that
    // an added item is laid out once, in the view's font and icon size.
    struct LaidOutByView {};
    DraggableObject(DragObjectRef model, LaidOutByView);
    // The item as toDictionary wrote it, read section by section; a missing key
    // of a section goes to HandleError with the section's message and number.
    // An item never exists without its model: a record whose reference, model
    // or model kind cannot be read ends the reading as a fatal error.
    explicit DraggableObject(const DictionaryRef &record);

    // The geometry first, together: a walk over every item (a paint, the
    // content's size) reads these and nothing else of most items.
    int Left = 0;
    int Top = 0;
    int mWidth = 32;
    int mHeight = 32;
    int LabelFirstLineW = 0;
    int LabelSecondLineW = 0;
    int LabelHeight = 0;
    bool Enabled = false;   // kept and stored; nothing reads it
    bool Visible = false;   // kept and stored; nothing reads it
    PictureRef PlainImage;
    QString mFont = QStringLiteral("System");
    int mFontSize = 13;
    DragObjectRef DragObject;   // set by the constructor, never changed
    PictureRef SelectedImage;
    QString LabelName;   // the name the label was laid out from
    QString LabelFirstLine;
    QString LabelSecondLine;
    int LabelFirstLineX = 0;
    int LabelSecondLineX = 0;
    int LabelFirstLineY = 0;   // baselines, inside the item's picture
    int LabelSecondLineY = 0;
    int Index = 0;
    // The selection the stored record was read with: the view that takes the
    // item hands it to its document.
    bool StoredSelected = false;
    // The stored record placed the item beyond the canvas's reach, at
    // StoredPlace: the view that takes it places it anew.
    bool StoredBeyondReach = false;
    QPoint StoredPlace;
    Color mFontColor = Color::FromRGB(0, 0, 0);

    int Width() const;
    // The wider of the label's lines, each as wide as its text.
    int LabelWidth() const { return std::max(LabelFirstLineW, LabelSecondLineW); }
    // The widest a label's line may be at that font size.
    static int LabelLimit(int fontSize);
    // What a line of a two-line label adds to its text's width.
    static constexpr int kLabelLineMargin = 3;
    void SetWidth(int iconWidth) { mWidth = iconWidth; }
    int Height() const;
    void SetHeight(int iconHeight) { mHeight = iconHeight; }
    int ImageWidth() const;
    int ImageHeight() const;
    // The model's picture for the icon size, or the program's globe when it
    // gives none; setting hands the picture (the globe for none) to the model.
    PictureRef Image() const;
    void SetImage(const PictureRef &picture);
    QString Name() const;
    void SetName(const QString &name);
    PictureRef ActualImage(bool selected) const { return selected ? SelectedImage : PlainImage; }
    int ActualLeft() const;
    QString Font() const { return mFont; }
    void SetFont(const QString &font);
    int FontSize() const { return mFontSize; }
    void SetFontSize(int size);
    Color FontColor() const { return mFontColor; }
    void SetFontColor(Color color);

    // (x, y) in content coordinates: on the picture, its first row and column
    // excepted, where the mask of the look (selected or plain) is not white.
    virtual bool Hit(int x, int y, bool selected);
    virtual void Size(int width, int height);
    virtual void SetIcon(const PictureRef &picture);
    // Whether any of the item, offset by (x, y), lies inside a surface of
    // this size (a paint asks its surface's size once for all items).
    bool InSight(QSize sight, int x, int y) const;
    // Draws the current look offset by (x, y), unless it lies wholly outside g.
    virtual void Draw(Graphics &g, int x, int y, bool selected);
    void UpdateImage() override;
    virtual void UpdateBackground(const PictureRef &picture, bool selected);
    virtual PictureRef BuildImage(bool selected);
    virtual void SetUpLabel();
    // (x, y) relative to the picture's top-left corner.
    virtual bool CheckPixel(int x, int y, bool selected);
    // Opening the item (a double-click, the open key) and the check before a
    // view removes it (true: it stays) go through the view's document, which
    // tells what they meet.
    virtual void DoubleClick(ItemList &document);
    // The model's value, or Top for a key it has none for.
    virtual Variant SortData(int key);
    virtual bool CancelRemove(ItemList &document);
    virtual void OpenKey(ItemList &document);
    // The model's row texts, or just "Name".
    virtual DictionaryRef ListData();
    virtual int SortIndex(const QString &label);
    virtual PictureRef SmallIcon();
    virtual PictureRef BigIcon();

    // Drag data: the model's dictionary, made on first read with "Text" = the
    // item's name. Every key becomes a flavour of a drag of the item: "Text",
    // "Pict" and "FolderItem" as text, picture and file, any other key as a
    // private flavour under that code; "DOIT" always carries Index.
    DictionaryRef DragData();
    void SetDragData(const DictionaryRef &d);
    void SetDragDataValue(const Variant &key, const Variant &value);
    void SetDragData(DragPictItem &drag, int id);
    // A drag of the desktop of the item's picture; (x, y) is the screen
    // position of the view's content origin.
    virtual void Drag(int x, int y, bool selected);

    // The item's record, "kSelected" as the caller's document has it.
    virtual DictionaryRef toDictionary(bool selected);
    // The stored form as a save writes it: each section that did not change
    // since the last call is the same frozen dictionary, the record's own
    // sections too (DragObjectInterface::StoredForm). The caller only reads it.
    DictionaryRef StoredForm(bool selected);
    // Above 0: nothing, the reading goes on. 0: the last-resort alert. Below 0:
    // the message, and the program quits without writing anything. The last
    // two reach the application as a StoredRecordError.
    virtual void HandleError(const RuntimeException &error);

private:
    void setUpLabel(const QString &name);

    // What the label was laid out from, and what the looks were made from.
    struct LabelKey {
        QString Name, Font;
        int FontSize = 0, Width = 0, Height = 0;
        bool operator==(const LabelKey &) const = default;
    };
    LabelKey mLabelKey;
    PictureRef mLookIcon;
    Color mLookColor;

    void readReference(const DictionaryRef &record);
    void readSections(const DictionaryRef &record);

    // The sections StoredForm last gave, frozen.
    struct StoredSections {
        DictionaryRef Position, Dimension, Font, Status;
    };
    StoredSections mStored;
    DictionaryRef storedForm(StoredSections *kept, bool selected);
};

using DraggableObjectRef = std::shared_ptr<DraggableObject>;
