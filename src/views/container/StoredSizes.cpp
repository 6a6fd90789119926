/*
 * Turns values read from saved state into usable integers: an acceptable value comes back
 * silently, anything else is replaced and reported in one console line. Number and Within go by
 * the variant's type, so a text is refused even when it spells a number. Choice gets an integer
 * already read and leaves the judgement of it to its caller.
 */
#include "views/container/StoredSizes.h"

#include "platform/core/Console.h"

#include <algorithm>

namespace {
void tell(const QString &what, const QString &stored, const QString &allowed, const QString &taken)
{
    Console::WriteLine(
        QStringLiteral("Shadebox: the stored %1 (%2) is outside %3: %4 is taken").arg(what, stored, allowed, taken));
}

// What stands where a number belongs; a text as far as a console line can
// hold it.
QString shown(const Variant &stored)
{
    constexpr int kShownText = 40;
    if (stored.type() == Variant::Type::Date)
        return QStringLiteral("a date");
    if (stored.type() == Variant::Type::MemoryBlock)
        return QStringLiteral("bytes");
    if (stored.type() != Variant::Type::String)
        return QStringLiteral("an object");
    const QString text = stored.StringValue();
    // A text of exactly 40 characters stays whole; a longer one becomes its first 40 and an
    // ellipsis.
    return QStringLiteral("\u201C%1\u201D")
        .arg(text.size() > kShownText ? text.left(kShownText) + QChar(0x2026) : text);
}

bool isNumber(const Variant &stored)
{
    switch (stored.type()) {
    case Variant::Type::String:
    case Variant::Type::Date:
    case Variant::Type::MemoryBlock:
    case Variant::Type::Object: return false;
    default: return true;
    }
}

int noNumber(const Variant &stored, int fallback, const QString &what)
{
    Console::WriteLine(QStringLiteral("Shadebox: the stored %1 (%2) is no number: %3 is taken")
                           .arg(what, shown(stored), QString::number(fallback)));
    return fallback;
}
}

int StoredSizes::Number(const Variant &stored, int fallback, const QString &what)
{
    return isNumber(stored) ? stored.Int32Value() : noNumber(stored, fallback, what);
}

int StoredSizes::Within(const Variant &value, int least, int most, int fallback, const QString &what)
{
    // The fallback is clamped as well, so the result lies in the range whatever the caller passes:
    // for 16 to 128, a fallback of 200 gives 128. least must not exceed most.
    if (!isNumber(value))
        return noNumber(value, std::clamp(fallback, least, most), what);
    const int stored = value.Int32Value();
    if (stored >= least && stored <= most)
        return stored;
    // Not below least means above most here: for 16 to 128, 5 gives 16 and 300 gives 128.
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
