#pragma once

#include <QString>
#include <functional>

// The letters typed into a view to find an item by name. The container makes
// one and hands it to both views, so that both search by one rule and one
// call ends a burst in either.
//
// The letters of a burst search as they come: at each letter the view
// selects the item whose name begins with the letters so far, so that a name
// typed at any pace reaches its item, and a command given at any moment acts
// on the item the letters reached. A burst ends after a quiet period with no
// letter (QuietPeriod); a key of a view that is no letter, a press, the focus
// leaving and every command of the window (ObjectsContainer::EndTyping) end
// it at once. The next letter then starts a search of its own. Letters typed
// into one view end the other's burst first.
class TypedSearch {
public:
    // The view that searches its items for the letters of a burst.
    class Target {
    public:
        virtual ~Target() = default;
        // Selects the item the letters choose (none: no item).
        virtual void FindInitials(const QString &typed) = 0;
    };

    // Milliseconds on a clock that never goes back.
    using Clock = std::function<qint64()>;
    // The shortest quiet that ends a burst: Qt's keyboard input interval
    // (400 ms by default) ends it between the letters of a name typed at an
    // unhurried pace, a second does not.
    static constexpr int kShortestQuiet = 1000;   // ms

    // Without a clock, the steady clock of the system.
    explicit TypedSearch(Clock clock = {});
    TypedSearch(const TypedSearch &) = delete;
    TypedSearch &operator=(const TypedSearch &) = delete;

    // The quiet after a letter that ends its burst: Qt's keyboard input
    // interval, or kShortestQuiet where that is longer.
    static int QuietPeriod();

    // Adds the text to the target's burst (a new burst after a quiet period,
    // or once another target or an end came between) and has the target
    // search the letters so far.
    void Type(Target &target, const QString &text);
    // Ends the burst now: the next letter starts a search of its own.
    void Settle();
    // The target goes away: its burst ends.
    void Leave(const Target &target);

    // The letters of the burst under way; empty once it ended.
    QString Letters() const { return Running() ? mLetters : QString(); }
    // Whether a burst is under way: a letter came less than a quiet period ago.
    bool Running() const;

private:
    Clock mClock;
    QString mLetters;
    Target *mTarget = nullptr;
    qint64 mLastLetter = 0;
};
