/*
 * Turns the outcomes of an item command into as few messages as possible. The teller sorts each
 * report as it comes: successes are dropped, questions go straight to the window, and failures are
 * stored. Tell then empties the store and either passes a lone failure to the window or builds one
 * dialog, whose explanation groups the failures by result code.
 */
#include "windows/main/CommandReports.h"

#include "platform/ui/Beep.h"
#include "platform/ui/MessageDialog.h"
#include "windows/main/MainWindow.h"

#include <QStringList>
#include <algorithm>
#include <utility>

namespace {
// The items named under one reason; the others are counted.
constexpr int kNamesListed = 5;

QString doneWord(FolderContext context)
{
    switch (context) {
    case FolderContext::Hiding: return QStringLiteral("hidden");
    case FolderContext::Showing: return QStringLiteral("shown");
    case FolderContext::Opening: return QStringLiteral("opened");
    case FolderContext::Revealing: return QStringLiteral("revealed");
    case FolderContext::Removing: return QStringLiteral("removed");
    default: return QStringLiteral("changed");
    }
}

// The item as a line names it, with where another item that its operation
// moved now lies.
QString namedInLine(const FolderReport &report)
{
    if (report.Place().isEmpty())
        return report.NamedItem();
    // Both values go in with a single arg call, so a "%2" inside an item's own name is not taken
    // for a placeholder.
    return QStringLiteral("%1 (the other item is now at \u201C%2\u201D)").arg(report.NamedItem(), report.Place());
}

// "Reason (count): “a”, “b” and 3 more."
QString reasonLine(const std::vector<const FolderReport *> &reports)
{
    QStringList names;
    for (std::size_t i = 0; i < reports.size() && i < std::size_t(kNamesListed); ++i)
        names << namedInLine(*reports[i]);
    QString list = names.join(QStringLiteral(", "));
    // With 7 reports, five names are listed and more is 2, giving "and 2 more"; with 5 or fewer it
    // is 0 and nothing is added.
    if (const auto more = qsizetype(reports.size()) - names.size(); more > 0)
        list += QStringLiteral(" and %1 more").arg(more);
    return QStringLiteral("%1 (%2): %3.").arg(reports.front()->Reason()).arg(reports.size()).arg(list);
}

bool refusedPlace(const FolderReport &report)
{
    return report.Code() == FolderResult::ContainsApplication || report.Code() == FolderResult::ReservedToSystem;
}
}

ItemList::Teller CommandReports::Teller()
{
    // A question is answered at once; a failure is kept, and unanswered.
    return [this](const FolderReport &report) {
        if (report.Ok())
            return false;
        if (report.Asks())
            return mWindow.Tell(report);
        mReports.push_back(report);
        return false;
    };
}

void CommandReports::Tell()
{
    // The store is emptied before anything is shown, so a failure gathered while a message is open
    // waits for the next Tell and cannot alter the list being told.
    const std::vector<FolderReport> reports = std::exchange(mReports, {});
    if (reports.size() == 1) {
        mWindow.Tell(reports.front());
        return;
    }
    if (reports.empty())
        return;
    if (std::any_of(reports.begin(), reports.end(), [](const FolderReport &r) { return r.Beeps(); }))
        Beep::Play();
    MessageDialog dialog;
    dialog.Message = Message(reports);
    dialog.Explanation = Explanation(reports);
    dialog.ShowModalWithin(&mWindow);
}

QString CommandReports::Message(const std::vector<FolderReport> &reports)
{
    // The verb comes from the first report alone, which suits reports of one command; an empty
    // list reads "changed".
    return QStringLiteral("Sorry, %1 items could not be %2.")
        .arg(reports.size())
        .arg(doneWord(reports.empty() ? FolderContext::Other : reports.front().Context()));
}

// One line for each reason, in the order the command first met it.
QString CommandReports::Explanation(const std::vector<FolderReport> &reports)
{
    std::vector<std::vector<const FolderReport *>> byReason;
    for (const FolderReport &report : reports) {
        // Groups hold pointers into the caller's vector and start with one report, so front() is
        // always valid. Codes A, B, A give two groups: A with two items, then B with one.
        const auto same = std::find_if(byReason.begin(), byReason.end(),
                                       [&](const auto &group) { return group.front()->Code() == report.Code(); });
        if (same == byReason.end())
            byReason.push_back({&report});
        else
            same->push_back(&report);
    }
    QStringList lines;
    for (const auto &group : byReason)
        lines << reasonLine(group);
    // The hint is added once, after the reason lines, however many items were refused for their
    // place.
    if (std::any_of(reports.begin(), reports.end(), refusedPlace))
        lines << QStringLiteral("Shadebox hides and shows nothing in such places. You can remove those items from "
                                "the list using the \u2018delete\u2019 key.");
    return lines.join(QLatin1Char('\n'));
}
