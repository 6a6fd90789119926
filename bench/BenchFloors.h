#pragma once

// The floors that the data file's benchmarks measure beside the program: the
// save's cipher, write and flush of the same bytes, and the load's read,
// cipher and one parse of them.

#include "BenchSupport.h"
#include "storage/EncryptedXmlFile.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdio>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>
#include <utility>

namespace Bench {
// Starts a new peak of the resident memory at the current size.
inline void ResetPeak()
{
    const int fd = ::open("/proc/self/clear_refs", O_WRONLY | O_CLOEXEC);
    if (fd >= 0) {
        if (::write(fd, "5", 1) != 1)
            std::fprintf(stderr, "the peak of resident memory could not be reset\n");
        ::close(fd);
    }
}

// The published RC4 over a plain buffer: the floor's cipher.
inline void Rc4Floor(const QByteArray &key, char *data, qsizetype size)
{
    unsigned char s[256];
    for (int i = 0; i < 256; ++i)
        s[i] = (unsigned char)i;
    unsigned char j = 0;
    for (int i = 0; i < 256; ++i) {
        j = (unsigned char)(j + s[i] + (unsigned char)key[i % key.size()]);
        std::swap(s[i], s[j]);
    }
    unsigned char a = 0, b = 0;
    auto *p = reinterpret_cast<unsigned char *>(data);
    for (qsizetype n = 0; n < size; ++n) {
        a = (unsigned char)(a + 1);
        b = (unsigned char)(b + s[a]);
        std::swap(s[a], s[b]);
        p[n] ^= s[(unsigned char)(s[a] + s[b])];
    }
}

inline QByteArray ReadWholeFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the data file");
    return f.readAll();
}

// The data file's text, deciphered.
inline QByteArray DecipheredFile(const QString &path)
{
    QByteArray text = ReadWholeFile(path);
    Rc4Floor(EncryptedXmlFile::CipherKey(), text.data(), text.size());
    return text;
}

// The floor of a save: encipher the text, write it to a new file, flush it and
// put it in place.
inline double SaveFloor(const QByteArray &text, const QString &folder)
{
    QByteArray bytes = text;
    const QByteArray temporary = QFile::encodeName(folder + QStringLiteral("/floor.tmp"));
    const QByteArray target = QFile::encodeName(folder + QStringLiteral("/floor"));
    const auto start = Clock::now();
    Rc4Floor(EncryptedXmlFile::CipherKey(), bytes.data(), bytes.size());
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || ::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size() || ::fsync(fd) != 0
        || ::close(fd) != 0 || ::rename(temporary.constData(), target.constData()) != 0)
        throw std::runtime_error("the floor's write failed");
    return MsSince(start);
}

// The floor of a load: read, decipher and parse the text.
inline double LoadFloor(const QString &path)
{
    const auto start = Clock::now();
    QByteArray bytes = DecipheredFile(path);
    if (!ParseFloor(bytes))
        throw std::runtime_error("the data file is not XML");
    return MsSince(start);
}
}
