#pragma once

#include "folders/FolderReport.h"
#include "folders/ItemList.h"

#include <vector>

class MainWindow;

// What one item command met over its items, gathered as it goes and told once
// it is done: a single failure as its own message, several in one message that
// counts them and names the items under each reason. A question is asked at
// once, as the command waits for its answer.
class CommandReports {
public:
    explicit CommandReports(MainWindow &window) : mWindow(window) {}
    CommandReports(const CommandReports &) = delete;
    CommandReports &operator=(const CommandReports &) = delete;

    // Gathers the reports of the command; valid while this lives.
    ItemList::Teller Teller();
    // Tells what was gathered, and forgets it.
    void Tell();

    // The message and explanation of several reports of one command.
    static QString Message(const std::vector<FolderReport> &reports);
    static QString Explanation(const std::vector<FolderReport> &reports);

private:
    MainWindow &mWindow;
    std::vector<FolderReport> mReports;
};
