#include "views/icons/KeyboardModule.h"

#include "platform/ui/Keyboard.h"

#include <iterator>

namespace KeyboardModule {

bool ModifierPressed()
{
    return Keyboard::OptionKey() || Keyboard::CommandKey() || Keyboard::ControlKey();
}

bool isaCommand(const QString &key)
{
    if (ModifierPressed())
        return true;
    static const QChar codes[] = {QChar(3),  QChar(8),  QChar(127), QChar(9),  QChar(13),
                                  QChar(27), QChar(28), QChar(29),  QChar(30), QChar(31)};
    static const QString commands(codes, std::size(codes));
    return commands.contains(key);
}

}
