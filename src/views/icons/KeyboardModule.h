#pragma once

#include <QString>

// Tells the keys that command the icon view from the characters typed to find
// an item by name.
namespace KeyboardModule {
// Option, Command or Control held with the event being handled (Shift does
// not count).
bool ModifierPressed();
// True with a modifier held, or for a key without printable text: Enter,
// Backspace, Delete, Tab, Return, Escape, the four arrows, Home, End, Page Up
// and Page Down.
bool isaCommand(const QString &key);
}
