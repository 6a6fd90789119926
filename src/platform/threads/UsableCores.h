#pragma once

// The processors this process may run on: its affinity, as taskset or a
// container's set of processors limits it, at least one. The machine's own
// count would give a process held to two of eight processors threads that
// only wait for one another. Counted once.
unsigned UsableCores();
