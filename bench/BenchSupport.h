#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <pugixml.hpp>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <utility>
#include <vector>

// What the benchmarks share: the clock, the median of runs, the count asked
// for on the command line, the offscreen platform unless the caller chose
// another, and the parse of the data file's floor.
namespace Bench {
using Clock = std::chrono::steady_clock;

inline double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

inline double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

inline double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

template <typename Work> double Timed(Work &&work)
{
    const auto start = Clock::now();
    std::forward<Work>(work)();
    return SecondsSince(start);
}

// Runs without a display: call before the application object is made.
inline void UseOffscreenUnlessChosen()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The floor's parse of the data file's deciphered text: pugixml where the text
// lies, keeping whitespace and comments as the program's reader keeps them.
inline bool ParseFloor(QByteArray &text)
{
    pugi::xml_document document;
    const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_comments;
    return bool(document.load_buffer_inplace(text.data(), std::size_t(text.size()), options, pugi::encoding_utf8));
}

// The paths of `count` new one-byte files "item-00000.txt", ... in the folder.
inline std::vector<QString> MakeItemFiles(const QString &folder, int count)
{
    std::vector<QString> paths;
    for (int i = 0; i < count; ++i) {
        const QString path = folder + QStringLiteral("/item-%1.txt").arg(i, 5, 10, QLatin1Char('0'));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write("x") != 1)
            throw std::runtime_error("cannot create the items");
        paths.push_back(path);
    }
    return paths;
}

inline int CountArgument(int argc, char **argv, int fallback)
{
    return argc > 1 ? std::atoi(argv[1]) : fallback;
}
}
