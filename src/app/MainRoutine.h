#pragma once

// The program from the declaration of its file types to the end of its event
// loop; returns the exit code. The GUI run-time must exist.
int MainRoutine();
