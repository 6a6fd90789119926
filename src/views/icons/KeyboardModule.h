#pragma once

#include <QString>

// Tells the keys that command the icon view from the characters typed to find
// an item by name.
namespace KeyboardModule {
// Shift or Command held with the event being handled: a click or a band then
// adds to the selection or takes away from it, as in the desktop's file
// managers.
bool ExtendsSelection();
// Option, Command or Control held with the event being handled (Shift does
// not count).
bool ModifierPressed();
// True with a modifier held, or for a key without printable text: Enter,
// Backspace, Delete, Tab, Return, Escape, the four arrows, Home, End, Page Up
// and Page Down.
bool isaCommand(const QString &key);
}
