#pragma once

class MainWindow;

// Marks an item command as running for its whole length, messages and the
// turns it gives the event loop between its slices included: the menus
// disable the commands meanwhile and the timers wait, so none starts inside
// another, and a close or a quit asked for meanwhile runs once it has ended.
// It starts by ending a burst of typing in the views: the command acts on
// the item the letters reached, and the letters typed after it start a search
// of their own.
class CommandScope {
public:
    explicit CommandScope(MainWindow &w);
    ~CommandScope();
    CommandScope(const CommandScope &) = delete;
    CommandScope &operator=(const CommandScope &) = delete;

private:
    MainWindow &mWindow;
};
