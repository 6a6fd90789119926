#include "views/container/TypedSearch.h"

#include <utility>

TypedSearch::TypedSearch()
{
    mTimer.SetPeriod(kPeriod);
}

TypedSearch::~TypedSearch() = default;

void TypedSearch::Type(Target &target, const QString &text, Pace pace)
{
    if (mTarget && mTarget != &target)
        Settle();
    mTarget = &target;
    mPace = pace;
    mLetters += text;
    if (!Running()) {
        mTypedSinceTick = false;
        mTimer.SetMode(pace == Pace::FromFirstKey ? Timer::ModeSingle : Timer::ModeMultiple);
    } else
        mTypedSinceTick = true;
}

void TypedSearch::tick()
{
    if (mPace == Pace::AfterQuiet && std::exchange(mTypedSinceTick, false))
        return;
    Settle();
}

// The letters are taken before the search runs: whatever the search sets off
// (a selection change, a repaint) finds the burst ended.
void TypedSearch::Settle()
{
    mTimer.SetMode(Timer::ModeOff);
    mTypedSinceTick = false;
    Target *target = std::exchange(mTarget, nullptr);
    const QString letters = std::exchange(mLetters, QString());
    if (target && !letters.isEmpty())
        target->FindInitials(letters);
}

void TypedSearch::Leave(const Target &target)
{
    if (mTarget != &target)
        return;
    mTimer.SetMode(Timer::ModeOff);
    mTarget = nullptr;
    mLetters.clear();
}
