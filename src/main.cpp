#include "app/CommandLine.h"
#include "app/MainRoutine.h"
#include "platform/ui/Runtime.h"

int main(int argc, char **argv)
{
    // Answered before the GUI starts: no window, and no display needed.
    const CommandLine::Reading reading = CommandLine::Read(argc, argv);
    if (reading.outcome != CommandLine::Outcome::Run)
        return CommandLine::Answer(reading);
    Runtime runtime(argc, argv);
    return MainRoutine();
}
