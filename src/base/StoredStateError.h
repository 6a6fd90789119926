#pragma once

#include "platform/core/Exceptions.h"

#include <functional>

// How the readers of the views' stored state end on an error, by its number:
// below 0 the message is shown, the launch is abandoned (nothing is written at
// quit) and the program quits; 0 goes to the last-resort alert; above 0 is a
// section that the reader left incomplete and skipped, and nothing happens.
namespace StoredStateError {
void Handle(const RuntimeException &error);

// How the program abandons its launch (the application sets its abort flag and
// quits); without a handler the running application only quits.
void SetAbandonHandler(std::function<void()> abandon);
}
