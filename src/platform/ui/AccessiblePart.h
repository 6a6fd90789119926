#pragma once

#include <QString>

// What a control that draws itself is to assistive technology (a screen reader
// over AT-SPI): the role it plays, as Qt's own widgets report theirs.
// Decoration stands for a picture that says nothing the window does not say in
// words: it is left out of what a screen reader reads.
enum class AccessibleRole {
    Decoration,
    Graphic,
    Button,
    MenuButton,
    ToggleButton,
    RadioButton,
    PageTab,
    List,
    ListItem,
    StaticText,
    StatusBar,
    Grouping,
    Link,
};

// One part of what a control draws (an item of the icon view, a segment of a
// switch, a line of facts) as assistive technology reads it. The rectangle is
// in the control's own coordinates.
struct AccessiblePart {
    AccessibleRole role = AccessibleRole::StaticText;
    QString name;
    QString description;
    bool enabled = true;
    bool selectable = false;
    bool selected = false;
    bool focused = false;
    bool checkable = false;
    bool checked = false;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};
