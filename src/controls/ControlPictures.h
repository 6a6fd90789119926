#pragma once

#include "platform/graphics/Picture.h"

#include <QString>

// The template pictures of the skinned controls, read from the program's
// resources (":/controls/<name>.png") the first time each is needed and kept
// for the life of the program. A template of the program that cannot be read
// raises RuntimeException naming it.
namespace ControlPictures {
PictureRef Get(const QString &name);
}
