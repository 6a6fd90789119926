/*
 * Fills the image type pointers, then runs the common types' own Init.
 */
#include "base/InitFileTypes.h"

#include "base/CommonTypes.h"
#include "base/ImageFileTypes.h"

void InitFileTypes()
{
    ImageFileTypes::Init();
    CommonTypes::Init();
}
