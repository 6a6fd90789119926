#pragma once

// Declares the program's file types at start-up, before the application object
// exists: the image types, then the common types.
void InitFileTypes();
