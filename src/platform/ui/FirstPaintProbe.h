#pragma once

// For measuring the launch, and only then: with SHADEBOX_EXIT_AT_FIRST_PAINT
// set in the environment, the first Painted() waits for the paint under way
// to end (its children and the flush to the screen included), then writes the
// monotonic clock in nanoseconds on standard output as "first-paint N" and
// ends the process at once, without the quit sequence, so nothing is saved.
// Unset, Painted() does nothing.
namespace FirstPaintProbe {
bool Enabled();
// The clock the report is read on, for whoever times the launch.
long long MonotonicNanoseconds();
// Called by a window at the end of a paint that shows what is measured.
void Painted();
// Enabled, writes a span of the launch on the same clock as "span NAME FROM TO"
// on standard error, for whoever times the launch to tell where its time went.
void Span(const char *name, long long from, long long to);
// The moment the measured window was shown: the report of the first paint
// then adds the span "shown-to-paint" from it.
void ShownAt(long long when);
}
