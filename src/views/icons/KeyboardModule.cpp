#include "views/icons/KeyboardModule.h"

#include "platform/ui/Keyboard.h"

#include <iterator>

namespace KeyboardModule {

bool ExtendsSelection()
{
    return Keyboard::ShiftKey() || Keyboard::CommandKey();
}

bool ModifierPressed()
{
    return Keyboard::OptionKey() || Keyboard::CommandKey() || Keyboard::ControlKey();
}

bool isaCommand(const QString &key)
{
    if (ModifierPressed())
        return true;
    // Every key without printable text (the arrows, Return, Backspace, Delete,
    // Home, End, Page Up, Page Down, ...) commands; only printable text searches.
    return !key.isEmpty() && (key.at(0).unicode() < 32 || key.at(0).unicode() == 127);
}

}
