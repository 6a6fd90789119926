#pragma once

#include "folders/ItemList.h"

#include <QString>
#include <chrono>

class MainWindow;

// The status line while a long command runs: once the command has lasted
// kShowAfter, each turn it gives the event loop shows how far it went
// ("Hiding 12,000 of 50,000…", the numbers as the user's locale groups
// them), and when it ends the line is brought back in line with the items.
class CommandProgress {
public:
    enum class Verb { Hiding, Showing, Adding, Removing };
    static constexpr std::chrono::milliseconds kShowAfter{500};

    CommandProgress(MainWindow &window, Verb verb);
    ~CommandProgress();
    CommandProgress(const CommandProgress &) = delete;
    CommandProgress &operator=(const CommandProgress &) = delete;

    // Hears the command's progress; valid while this lives.
    ItemList::Progress Reporter();
    void Report(int done, int total);

    static QString Text(Verb verb, int done, int total);

private:
    MainWindow &mWindow;
    Verb mVerb;
    std::chrono::steady_clock::time_point mStart;
    bool mShown = false;
};
