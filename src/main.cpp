#include "app/CommandLine.h"
#include "app/MainRoutine.h"
#include "platform/core/HeapRoom.h"
#include "platform/ui/FirstPaintProbe.h"
#include "platform/ui/Runtime.h"
#include "storage/DataFileReadAhead.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

int main(int argc, char **argv)
{
    const long long entered = FirstPaintProbe::MonotonicNanoseconds();
    HeapRoom::MergeFreedBlocksAtOnce();
    // Answered before the GUI starts: no window, and no display needed.
    const CommandLine::Reading reading = CommandLine::Read(argc, argv);
    if (reading.outcome != CommandLine::Outcome::Run)
        return CommandLine::Answer(reading);
    // The locale the environment asks for, which Qt would set as the GUI
    // starts: set while this is the only thread, its files are mapped before
    // the reading below maps its own.
    std::setlocale(LC_ALL, "");
    // The data file's keystream is made while the GUI's run-time starts, on
    // one thread, and the file is read once it is there: the run-time's own
    // start slows down with every other busy processor. The launch takes the
    // reading over; a run that ends before waits for its thread here.
    std::unique_ptr<DataFileReadAhead> dataFile = ReadDataFileAhead();
    // A display that is named but cannot be reached is said in one line too.
    Runtime runtime(argc, argv, [](const QString &reason) {
        const QByteArray line = CommandLine::NoDisplayText(reason.trimmed()).toLocal8Bit();
        std::fwrite(line.constData(), 1, std::size_t(line.size()), stderr);
        std::fflush(stderr);
        std::_Exit(CommandLine::kNoDisplayExitCode);
    });
    if (dataFile)
        dataFile->Go();
    FirstPaintProbe::Span("runtime", entered, FirstPaintProbe::MonotonicNanoseconds());
    return MainRoutine(std::move(dataFile));
}
