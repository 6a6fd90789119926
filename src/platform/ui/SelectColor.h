#pragma once

#include "platform/core/Color.h"

#include <QString>
#include <functional>
#include <optional>

// The desktop's colour picker, application-modal, opened on the colour given.
// True when the user confirmed a colour, which then replaces the one given;
// false when the picker was cancelled, and the colour stays as it was.
bool SelectColor(Color &color, const QString &prompt);

// Tests answer the picker: while an answerer is installed no picker is shown;
// it receives the colour and the prompt and gives the confirmed colour, or
// nothing for a cancel. An empty function gives back the real picker.
using SelectColorAnswerer = std::function<std::optional<Color>(const Color &, const QString &)>;
void SetSelectColorAnswererForTesting(SelectColorAnswerer answerer);
