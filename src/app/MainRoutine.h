#pragma once

#include <memory>

class DataFileReadAhead;

// The reading of the data file that the launch will take, begun at once with
// its keystream when the file is there (Go starts the rest), with the launch's
// room on the heap; nil otherwise.
std::unique_ptr<DataFileReadAhead> ReadDataFileAhead();

// The program from the declaration of its file types to the end of its event
// loop; returns the exit code. The GUI run-time must exist. The launch takes
// `dataFile` over when given; it reads the file itself otherwise.
int MainRoutine(std::unique_ptr<DataFileReadAhead> dataFile);
int MainRoutine();

// Binds the application object's menu commands by item name; called once the
// application object and its menu bar exist, before the event loop runs.
void AddApplicationMenuHandlers();
