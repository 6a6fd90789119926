// The launch benchmark's floor: the least a Qt program does to show a window.
// Nothing but Qt Widgets is linked in, so that the process pays only for Qt's
// own start: an empty window of the given size, shown, its first paint timed
// as the program's is (FirstPaintProbe), and the process ended there.
//
//   empty_window WIDTH HEIGHT

#include "EmptyWindow.h"

#include <cstdlib>

int main(int argc, char **argv)
{
    const int width = argc > 2 ? std::atoi(argv[1]) : 0;
    const int height = argc > 2 ? std::atoi(argv[2]) : 0;
    return Bench::ShowEmptyWindow(argc, argv, width, height);
}
