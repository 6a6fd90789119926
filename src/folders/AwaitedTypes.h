#pragma once

#include "platform/files/ContentTypes.h"

#include <QString>

class ManagedFolder;

// The records whose file's type only its contents tell, each waiting for a
// worker to read them (ContentTypes): a record is told what was read of the
// path it waits for (ManagedFolder::ContentTypeRead), that it could not be
// read included, and waits no longer. The records are told in short slices,
// each as one delivery of the watch, so that the window redraws them together
// and paints between slices. A record waits for one path at a time, and
// leaves when it is destroyed.
class AwaitedTypes {
public:
    // The record waits for the type of the file at path, which is asked for.
    static void Await(ManagedFolder &record, const QString &path);
    // The record waits no longer.
    static void Leave(ManagedFolder &record);
    // How many times a record began to wait, in all (tests).
    static long long Awaited();

private:
    static void typesRead(const QList<ContentTypes::Answer> &answers);
    static ManagedFolder *nextTold(ContentTypes::Type &read);
    static void tellSlice();
    static void tellLater(int milliseconds);
};
