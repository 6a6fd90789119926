#pragma once

#include "platform/threads/Timer.h"

#include <QString>

// The letters typed into a view to find an item by name, and the timer that
// ends their burst. The container makes one and hands it to both views, so
// that one object holds whatever either view has waiting and one call
// settles it: a key of a view that is no letter, a press, the focus leaving
// and every command of the window (ObjectsContainer::EndTyping) all end the
// burst here, its letters searched at once by the view that took them, as its
// timer would have searched them. A view standing alone has one of its own.
//
// Each view keeps its own search (its Target) and its own pace:
// - FromFirstKey (the icon view): the search runs one period after the first
//   letter of a burst, whatever follows;
// - AfterQuiet (the list view): a repeating timer; a letter that comes while
//   it runs makes the next tick pass, and the search runs at the first tick
//   with no letter since the tick before.
// Letters typed into one view while another's wait end the other's burst
// first.
class TypedSearch {
public:
    // The view that searches its items for the letters of a burst.
    class Target {
    public:
        virtual ~Target() = default;
        // Selects the item the letters choose (none: no item).
        virtual void FindInitials(const QString &typed) = 0;
    };

    enum class Pace { FromFirstKey, AfterQuiet };
    static constexpr int kPeriod = 500;   // ms

    TypedSearch();
    ~TypedSearch();
    TypedSearch(const TypedSearch &) = delete;
    TypedSearch &operator=(const TypedSearch &) = delete;

    // Adds the text to the target's burst, starting the timer at its pace.
    void Type(Target &target, const QString &text, Pace pace);
    // Ends the burst now: the letters waiting are searched at once by the
    // view that took them, and lead no later search. With none waiting it
    // only makes sure the timer is off.
    void Settle();
    // The target goes away: its letters are dropped unsearched.
    void Leave(const Target &target);

    // The letters waiting, and whether a burst's timer runs.
    const QString &Letters() const { return mLetters; }
    bool Running() const { return mTimer.GetMode() != Timer::ModeOff; }

private:
    class Ticks : public Timer {
    public:
        explicit Ticks(TypedSearch &owner) : mOwner(owner) {}

    protected:
        void Event_Action() override { mOwner.tick(); }

    private:
        TypedSearch &mOwner;
    };

    void tick();

    QString mLetters;
    Target *mTarget = nullptr;
    Pace mPace = Pace::FromFirstKey;
    // A letter came since the last tick (AfterQuiet).
    bool mTypedSinceTick = false;
    Ticks mTimer{*this};
};
