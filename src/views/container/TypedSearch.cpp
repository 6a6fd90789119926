#include "views/container/TypedSearch.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <algorithm>
#include <chrono>

TypedSearch::TypedSearch(Clock clock) : mClock(std::move(clock))
{
    if (!mClock)
        mClock = [] {
            using namespace std::chrono;
            return qint64(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
        };
}

int TypedSearch::QuietPeriod()
{
    return std::max(QGuiApplication::styleHints()->keyboardInputInterval(), kShortestQuiet);
}

bool TypedSearch::Running() const
{
    return mTarget && !mLetters.isEmpty() && mClock() - mLastLetter < QuietPeriod();
}

// The letters are searched after the burst holds them: whatever the search
// sets off (a selection change, a repaint) finds them there, and an end of the
// burst it sets off ends the burst with them.
void TypedSearch::Type(Target &target, const QString &text)
{
    if (mTarget != &target || !Running())
        Settle();
    mTarget = &target;
    mLetters += text;
    mLastLetter = mClock();
    const QString letters = mLetters;
    target.FindInitials(letters);
}

void TypedSearch::Settle()
{
    mTarget = nullptr;
    mLetters.clear();
}

void TypedSearch::Leave(const Target &target)
{
    if (mTarget == &target)
        Settle();
}
