#pragma once

#include <QString>
#include <QStringList>

class ManagedFolder;

// The records whose file's type only its contents tell, each waiting for a
// worker to read them (ContentTypes): a record is told once the type of the
// path it waits for has been read (ManagedFolder::ContentTypeRead). The
// records are told in short slices, each as one delivery of the watch, so
// that the window redraws them together and paints between slices. A record waits for one path at a time,
// and leaves when it is destroyed.
class AwaitedTypes {
public:
    // The record waits for the type of the file at path, which is asked for.
    static void Await(ManagedFolder &record, const QString &path);
    // The record waits no longer.
    static void Leave(ManagedFolder &record);
    // How many times a record began to wait, in all (tests).
    static long long Awaited();

private:
    static void typesRead(const QStringList &paths);
    static ManagedFolder *nextTold();
    static void tellSlice();
    static void tellLater(int milliseconds);
};
