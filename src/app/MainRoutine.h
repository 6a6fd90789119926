#pragma once

// The program from the declaration of its file types to the end of its event
// loop; returns the exit code. The GUI run-time must exist.
int MainRoutine();

// Binds the application object's menu commands by item name; called once the
// application object and its menu bar exist, before the event loop runs.
void AddApplicationMenuHandlers();
