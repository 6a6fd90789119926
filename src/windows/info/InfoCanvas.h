#pragma once

#include "platform/core/Dictionary.h"
#include "platform/graphics/Picture.h"
#include "views/container/ScrollableCanvas.h"

#include <QString>
#include <utility>
#include <vector>

class Graphics;

// A scrolling list of labelled values: each entry of Data (label -> value, in
// the order the labels were first entered) shows its label and, to the right
// of it, its value wrapped to the canvas's width. The list is laid out only by
// RefreshImage, which renders it into a picture with a mask (opaque where the
// text is, transparent elsewhere) in the palette's text colour and takes the
// picture's height as the content height; painting copies that picture at the
// scroll offset.
//
// Users change Data (values of keys, or a new dictionary) and then call
// RefreshImage, and ResetScrollBars when the height may have changed. A render
// never gives the other threads a turn: it draws into a picture of its own and
// publishes it at its end, so the render that finishes last is the one shown.
class InfoCanvas : public ScrollableCanvas {
public:
    explicit InfoCanvas(ControlHolder holder = nullptr);

    DictionaryRef Data;   // made when the canvas opens
    QString TextFont = QStringLiteral("System");
    int TextFontSize = 0;
    // Labels right-aligned on the widest one, values in one column after it.
    bool AlignLabels = false;
    QString LabelFont = QStringLiteral("System");
    int LabelFontSize = 0;
    bool LabelBold = false;
    bool LabelItalic = false;
    bool LabelUnderline = false;
    PictureRef p;   // the rendered list; nil before the first RefreshImage

    // The width of the widest label and one space, in the label font, which
    // it leaves set on g.
    int MaxLabelWidth(Graphics &g);
    // Draws the list from g's top-left corner; the height used (0: no entry).
    int Draw(Graphics &g);
    // Renders Data into a new picture, sets scHeight and asks for a repaint.
    void RefreshImage();

    // A screen reader reads each entry as a line of text, "label value", and
    // the list as a group named by them all (unless it is given a name).
    QString AccessibleText() const override;
    int AccessiblePartCount() const override;
    AccessiblePart AccessiblePartAt(int index) const override;

protected:
    void Paint(Graphics &g) override;
    // Makes Data, then raises Event_Open for the canvas's user.
    void RaiseOpen() final;

private:
    void setLabelFont(Graphics &g) const;
    // The colour of the rendered text: the palette's text colour at the render.
    Color mInk;
    // Where each entry's lines lie in the rendered picture: top and height.
    std::vector<std::pair<int, int>> mLines;
    QString entryText(int index) const;
    void setValueFont(Graphics &g) const;
};
