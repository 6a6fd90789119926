#pragma once

#include <QByteArray>

// A folder opened by a path only where no step of the path is a symbolic
// link: what it opens is the folder the path names itself, not one a link on
// the way leads to. The kernel walks the path so where it can (openat2 with
// RESOLVE_NO_SYMLINKS); where it cannot (an older kernel, or a filter that
// refuses the call), the path is walked here one name at a time from "/",
// each name opened without following a link.
class LinkFreeFolder {
public:
    // The folder held open (O_PATH), or -1 with errno: ELOOP or ENOTDIR where
    // a link lies on the way or at the end, else the open's own error. The
    // path is absolute.
    static int Open(const QByteArray &path);

    // Tests stand in for a kernel without openat2: the path is walked.
    static void SetWalkOnlyForTesting(bool walk);

private:
    static int openWhole(const QByteArray &path);
    static int walk(const QByteArray &path);
};
