// The information window's computation of one item: kind, location, dates,
// size and, for a folder, the folders and files it encloses. Results go to the
// item's record as they are learnt, and to the window's list while the window
// still shows the item of the request.

#include "windows/info/InfoWindow.h"

#include "base/GlobalLocales.h"
#include "platform/core/Clock.h"
#include "platform/files/DirectorySize.h"
#include "platform/files/FolderItem.h"
#include "platform/threads/CooperativeYield.h"
#include "platform/ui/StaticText.h"
#include "windows/info/InfoCanvas.h"
#include "windows/info/InfoWindowTexts.h"

#include <optional>
#include <utility>

using namespace InfoWindowTexts;

namespace {
const QString kUnknown = QStringLiteral("--");

// Empty for an item without a birth time, or a date before 1970.
QString dateText(const std::optional<Date> &date)
{
    if (!date || date->TotalSeconds <= 0)
        return QString();
    return date->LongDate() + QLatin1Char(' ') + date->ShortTime();
}

QString foldersText(std::int64_t direct, std::int64_t nested)
{
    return GlobalLocales::Count(direct) + QStringLiteral(" (+ ") + GlobalLocales::Count(nested) + kInSubfolders()
        + QLatin1Char(')');
}

QString filesText(std::int64_t direct, std::int64_t nested)
{
    return GlobalLocales::Count(direct) + QStringLiteral(" (+ ") + GlobalLocales::Count(nested) + QStringLiteral(" in")
        + kInSubfolders() + QLatin1Char(')');
}

class Computation {
public:
    Computation(InfoWindow &win, const InfoRequest &request) : mWin(win), mRequest(request), mItem(*request.Item) {}

    void Run();

private:
    bool killed() const { return mWin.KillProcessInfo; }
    bool shown() const { return mWin.Shows(mRequest); }
    void publish(const QString &key, const QString &value);
    void render();
    void checkProgress();
    void dropStaleProgress();
    void hideProgress();
    void describe(const FolderItem &f);
    void describeFolder(const FolderItem &f);
    void describeFile(const FolderItem &f);

    InfoWindow &mWin;
    const InfoRequest mRequest;
    ManagedFolder &mItem;
    long long mStart = 0;
    bool mProgressShown = false;
};

void Computation::Run()
{
    mWin.KillProcessInfo = false;
    const FolderItemRef f = mItem.Folder();
    if (!f)
        return;
    mStart = Clock::Ticks();
    try {
        if (f->Exists())
            describe(*f);
    } catch (...) {
        hideProgress();
        throw;
    }
    hideProgress();
}

void Computation::describe(const FolderItem &f)
{
    const bool isFolder = f.Directory();
    if (shown())
        mWin.ResetInfo(isFolder);
    publish(kKind(), mItem.FolderKind);
    const FolderItemRef parent = f.Parent();
    mItem.FolderPath = parent ? parent->NativePath() : QString();
    publish(kWhere(), mItem.FolderPath);
    // A date the file system does not know keeps the entry at "--" and the
    // record's text as it was.
    if (const QString created = dateText(f.BirthDate()); !created.isEmpty()) {
        mItem.CreationDate = created;
        publish(kCreated(), created);
    }
    if (const QString modified = dateText(f.ModificationDate()); !modified.isEmpty()) {
        mItem.ModificationDate = modified;
        publish(kModified(), modified);
    }
    if (isFolder)
        describeFolder(f);
    else
        describeFile(f);
}

// The direct count comes first, from a look at the folder alone. Then
// one walk of the whole tree serves the three passes of the description,
// size, visible items and all items, whose results are published in that
// order, each only while no newer request has asked this one to stop. The walk
// counts the visible items whatever it does with hidden folders, so it needs
// no second and third walk.
void Computation::describeFolder(const FolderItem &f)
{
    DirectorySize s;
    std::int64_t vF = 0, vI = 0, aF = 0, aI = 0;
    // A newer request need not wait for a large or remote folder's listing.
    const bool counted = s.Scan(f, false, [this] { return killed(); });
    checkProgress();
    if (counted) {
        vF = s.VisibleFolderCount();
        vI = s.VisibleFileCount();
        aF = s.FolderCount();
        aI = s.FileCount();
        mItem.FoldersText = GlobalLocales::Count(vF);
        mItem.FilesText = GlobalLocales::Count(vI);
        publish(kEnclosedFolders(), mItem.FoldersText);
        publish(kEnclosedFiles(), mItem.FilesText);
    }
    render();

    if (killed())
        return;
    // The walk runs on a worker; while it runs the wheel shows once a second
    // has passed, and a newer request calls it off.
    const bool walked = s.Scan(f, true, [this] {
        checkProgress();
        return killed();
    });
    if (!walked)
        return;

    checkProgress();
    if (!killed()) {
        mItem.FolderSize = double(s.PhysicalTotalSize());
        publish(kSize(), mItem.FolderSizeText());
        render();
    }

    if (!killed()) {
        checkProgress();
        if (!killed()) {
            mItem.FoldersText = foldersText(vF, s.VisibleFolderCount() - vF);
            mItem.FilesText = filesText(vI, s.VisibleFileCount() - vI);
            publish(kEnclosedFolders(), mItem.FoldersText);
            publish(kEnclosedFiles(), mItem.FilesText);
            render();
        }
    }

    if (!killed()) {
        checkProgress();
        if (!killed()) {
            mItem.FoldersLongText = foldersText(aF, s.FolderCount() - aF);
            mItem.FilesLongText = filesText(aI, s.FileCount() - aI);
            if (mWin.OptionPressed) {
                publish(kEnclosedFolders(), mItem.FoldersLongText);
                publish(kEnclosedFiles(), mItem.FilesLongText);
                render();
            }
            mItem.SetInfoProcessed(true);
        }
    }
}

// A file is described anew at every showing: its record is never marked
// complete.
void Computation::describeFile(const FolderItem &f)
{
    mItem.FolderSize = double(DirectorySize::PhysicalFileTotalLength(f));
    publish(kSize(), mItem.FolderSizeText());
    render();
}

// Into the list the window holds now, and only while it shows this request.
void Computation::publish(const QString &key, const QString &value)
{
    if (shown())
        mWin.FolderInfo->Data->SetValue(key, value);
}

// A step shown is a consistent point: the others get their turn there.
void Computation::render()
{
    if (shown()) {
        mWin.FolderInfo->RefreshImage();
        mWin.FolderInfo->ResetScrollBars();
    }
    YieldToOtherThreads();
}

// A computation that lasts more than a second shows its progress, once, while
// the window shows its item: after each step and while a walk runs.
void Computation::checkProgress()
{
    dropStaleProgress();
    if (!mProgressShown && shown() && Clock::Ticks() - mStart > InfoWindow::kProgressDelay) {
        mProgressShown = true;
        mWin.ShowProgressControls(true);
    }
}

void Computation::dropStaleProgress()
{
    if (mProgressShown && !shown())
        hideProgress();
}

void Computation::hideProgress()
{
    if (!mProgressShown)
        return;
    mProgressShown = false;
    if (mWin.IsOpen())
        mWin.ShowProgressControls(false);
}
}

void InfoWindow::ProcessInfo(const InfoRequest &request)
{
    if (!request.Item)
        return;
    Computation(*this, request).Run();
    if (Shows(request) && std::exchange(mFactsAwaited, false))
        announceFacts();
}

void InfoWindow::ResetInfo(bool isFolder)
{
    const DictionaryRef data = FolderInfo->Data;
    data->SetValue(kKind(), kUnknown);
    data->SetValue(kCreated(), kUnknown);
    data->SetValue(kModified(), kUnknown);
    if (isFolder) {
        data->SetValue(kEnclosedFolders(), kUnknown);
        data->SetValue(kEnclosedFiles(), kUnknown);
    }
    data->SetValue(kSize(), kUnknown);
    data->SetValue(kWhere(), kUnknown);
}
