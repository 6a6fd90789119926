// A libFuzzer target over the reading of the data file: each input is the
// text of a data file as the file holds it deciphered. It is enciphered and
// written where a launch finds it, then read as a launch reads it
// (DataFile::Parse, with its item list on two threads, and DataFile::Take). A
// refusal of the file is an answer, not a fault; what the fuzzer looks for is
// a crash, a sanitizer's report, an input that takes more than its time or
// its memory.
//
//   cmake --build build-fuzz --target fuzz_data_file
//   TMPDIR=/dev/shm build-fuzz/bench/fuzz_data_file -rss_limit_mb=1024 -timeout=5 -max_total_time=300 CORPUS
//
// Each input is written to a file: a temporary folder on a memory file system
// keeps the disk out of the runs.
//
// The seeds of the window state's fuzzer (SHADEBOX_FUZZ_SEEDS there) are
// seeds of this one too: both read the same text.

#include "BenchSupport.h"
#include "platform/core/Rc4.h"
#include "storage/DataFile.h"
#include "storage/EncryptedXmlFile.h"
#include "storage/StoredRecordError.h"
#include "storage/WindowSet.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace {
QCoreApplication *gApplication = nullptr;

// A place of each process's own: the jobs of one run fuzz side by side.
QString fuzzPlace()
{
    return QDir::tempPath() + QStringLiteral("/shadebox-fuzz-data-file-%1").arg(QCoreApplication::applicationPid());
}

QString dataPath()
{
    return fuzzPlace() + QStringLiteral("/Application Settings");
}
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Bench::StartLikeTheProgram();
    QDir().mkpath(fuzzPlace() + QStringLiteral("/home"));
    Bench::UseTemporaryHome(fuzzPlace() + QStringLiteral("/home"));
    gApplication = new QCoreApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Rc4 rc4;
    rc4.Init(EncryptedXmlFile::CipherKey());
    {
        QFile file(dataPath());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(rc4.Crypt(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size))));
    }
    const DataFile::Parsed parsed = DataFile::Parse(dataPath(), EncryptedXmlFile::CipherKey(), 2);
    QString password;
    std::shared_ptr<WindowSet> state;
    try {
        DataFile::Take(parsed, password, state);
    } catch (const StoredRecordError &) {
    }
    return 0;
}
