#pragma once

#include <QString>

// Every test program runs with HOME and the XDG folders pointed into one
// temporary folder, so no test can touch the real home folder.
namespace TestEnvironment {
// Sets HOME, XDG_DATA_HOME, XDG_CONFIG_HOME, XDG_CACHE_HOME and XDG_RUNTIME_DIR
// below a fresh temporary folder; returns that folder.
QString Install();
// The temporary home of this test program.
QString Home();
// Clears the data and configuration folders, for tests that need a first run.
void ResetFolders();
// True when this process runs as root (permission refusals cannot be tested).
bool RunningAsRoot();
}
