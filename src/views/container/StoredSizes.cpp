#include "views/container/StoredSizes.h"

#include "platform/core/Console.h"

namespace {
void tell(const QString &what, const QString &stored, const QString &allowed, const QString &taken)
{
    Console::WriteLine(
        QStringLiteral("Shadebox: the stored %1 (%2) is outside %3: %4 is taken").arg(what, stored, allowed, taken));
}
}

int StoredSizes::Within(int stored, int least, int most, const QString &what)
{
    if (stored >= least && stored <= most)
        return stored;
    const int taken = stored < least ? least : most;
    tell(what, QString::number(stored), QStringLiteral("%1 to %2").arg(least).arg(most), QString::number(taken));
    return taken;
}

int StoredSizes::Choice(int stored, bool known, int fallback, const QString &what)
{
    if (known)
        return stored;
    tell(what, QString::number(stored), QStringLiteral("the known choices"), QString::number(fallback));
    return fallback;
}
