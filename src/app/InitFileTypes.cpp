/*
 * Runs the image types' initialiser before the common types' one.
 */
#include "app/InitFileTypes.h"

#include "app/CommonTypes.h"
#include "app/ImageFileTypes.h"

void InitFileTypes()
{
    ImageFileTypes::Init();
    CommonTypes::Init();
}
