#pragma once

#include <QMimeType>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The content type of a file whose name names none, which only its contents
// tell: each is a read of the file and the type database's matching of it,
// a fifth of a millisecond, too much to spend on the GUI thread once for each
// of thousands of items. The GUI thread asks for it (Ask) and is told once a
// worker has read it; any other thread reads it there and then (Read). The
// types read are kept per file as it stands (FileStamp): a file changed since
// is read again.
//
// A read that finds nothing to read (a link whose target is gone, a file
// removed meanwhile, one that refuses to be opened) is an answer too, kept
// as any other: for the file as it stands, or for as long as it cannot be
// looked at at all. Nobody asks for that file again until it changes or comes
// back, so that what waits for its type never asks again and again.
class ContentTypes {
public:
    struct Type {
        QString Name;   // the content type, as "text/plain"
        QString Kind;   // its description in the user's language
        // The contents could not be read: Name and Kind are those of data of
        // no known type, and whoever shows a kind keeps the one it shows.
        bool Unreadable = false;
    };
    // What a worker read for a path asked for.
    struct Answer {
        QString Path;
        Type Read;
    };

    // Reads the type of the file at path now, on the calling thread, and
    // keeps it, or keeps that it cannot be read.
    static Type Read(const QString &path);
    // The type kept for the file at path as it stands now (Unreadable when
    // the last read found nothing to read and the file is as it was then);
    // nil when none is.
    static std::optional<Type> Known(const QString &path);
    // Has a worker read the type of the file at path, unless it is known;
    // the listener hears of the answer on the GUI thread. A path asked for
    // again before it was read is read once.
    static void Ask(const QString &path);
    // Has a worker read ahead the types of those files whose names give no
    // single type, unless they are known, for the records about to be made
    // of them: those made once their file was read find its type at once
    // (Known). Read after what is asked, and told to no one.
    static void ReadAhead(QStringList paths);
    // The file at from was renamed to to: the type kept for it is kept for
    // the new name, when the file there is the same file with the same
    // contents (its size and last modification), so that hiding and showing
    // a file do not have it read again.
    static void Renamed(const QString &from, const QString &to);
    // What a file shows until its type is read: data of no known type.
    static Type Unknown();
    // The description of a content type in the user's language.
    static QString KindOf(const QMimeType &type);

    // Told on the GUI thread, a few at a time, of the paths asked for whose
    // types were read since, with what was read (or that nothing could be).
    // One listener at a time; nothing clears it.
    using Listener = std::function<void(const QList<Answer> &answers)>;
    static void SetListener(Listener listener);

    // How many reads the GUI thread made since the program started, and how
    // many were made on any thread (tests).
    static long long ReadsOnGuiThread();
    static long long Reads();
    // Whether the calling thread is the GUI thread of a running application.
    static bool OnGuiThread();
};
