/*
 * Puts a running command's counts into the main window's status text. Construction starts a steady
 * clock; each call of the reporter lands in Report, which writes nothing until the delay has
 * passed. The destructor has the window rebuild its interface only when a count was written, so a
 * quick command leaves the line untouched.
 */
#include "windows/main/CommandProgress.h"

#include "platform/ui/StaticText.h"
#include "windows/main/MainWindow.h"
#include "windows/main/MainWindowTexts.h"

CommandProgress::CommandProgress(MainWindow &window, Verb verb)
    : mWindow(window), mVerb(verb), mStart(std::chrono::steady_clock::now())
{
}

CommandProgress::~CommandProgress()
{
    if (mShown)
        mWindow.UpdateInterface();
}

ItemList::Progress CommandProgress::Reporter()
{
    return [this](int done, int total) { Report(done, total); };
}

void CommandProgress::Report(int done, int total)
{
    // Once one count has been shown the clock is no longer consulted, and each later report is
    // written.
    if (!mShown && std::chrono::steady_clock::now() - mStart < kShowAfter)
        return;
    mShown = true;
    mWindow.InfoText()->SetText(Text(mVerb, done, total));
}

QString CommandProgress::Text(Verb verb, int done, int total)
{
    QString form;
    switch (verb) {
    case Verb::Hiding: form = MainWindowTexts::kHidingProgress(); break;
    case Verb::Showing: form = MainWindowTexts::kShowingProgress(); break;
    case Verb::Adding: form = MainWindowTexts::kAddingProgress(); break;
    case Verb::Removing: form = MainWindowTexts::kRemovingProgress(); break;
    }
    return form.replace(QLatin1String("<?N>"), MainWindowTexts::StatusNumber(done))
        .replace(QLatin1String("<?TOT>"), MainWindowTexts::StatusNumber(total));
}
