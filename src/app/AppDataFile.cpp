// The application object's data file: read once at launch, written by every save
// of the main window's state.

#include "app/App.h"

#include "base/Quorda_Error_Handling.h"
#include "folders/FoldersManagement.h"
#include "platform/core/AddressSanitizer.h"
#include "platform/core/Console.h"
#include "platform/core/Exceptions.h"
#include "platform/core/HeapRoom.h"
#include "platform/core/PageBuffer.h"
#include "platform/core/QuitRequest.h"
#include "platform/files/FileIO.h"
#include "platform/files/FolderItem.h"
#include "platform/threads/BackgroundPool.h"
#include "platform/threads/WorkCrew.h"
#include "platform/ui/FirstPaintProbe.h"
#include "platform/ui/MessageDialog.h"
#include "platform/ui/RasterThreadsAhead.h"
#include "storage/DataFile.h"
#include "storage/DataFileReadAhead.h"
#include "storage/DataFileWriter.h"
#include "storage/EncryptedXmlFile.h"
#include "storage/PasswordDigest.h"
#include "storage/StoredRecordError.h"
#include "storage/WindowSet.h"
#include "views/icons/ObjectsCanvas.h"
#include "windows/main/MainWindow.h"
#include "windows/password/Passwordwindow.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

namespace {
// As many threads as the tables of the stored places, the records'
// resolutions, the kinds of their names and the labels' widths take at most,
// each with room for what it makes.
constexpr unsigned kRecordsCrew = 6;
constexpr std::size_t kRecordsCrewHeapRoom = 1 << 20;
#ifdef SHADEBOX_DATA_FILE_KEY
constexpr const char *kBuildDataFileKey = SHADEBOX_DATA_FILE_KEY;
#else
constexpr const char *kBuildDataFileKey = "";
#endif
}

QByteArray App::DataFileKey()
{
    const QByteArray key(kBuildDataFileKey);
    return key.isEmpty() ? QByteArray(EncryptedXmlFile::kDefaultCipherKey) : key;
}

namespace {
// What is left of the data once the window holds its items is a large tree
// of small blocks, most of them made on the reading's threads: a worker of
// the pool frees it, so that the first paint does not wait for that. The
// tree is plain data and nothing else holds it. The records' crew, left by
// now, is joined there too: its threads end meanwhile, which takes them a
// while (their heaps, their fonts).
void dropElsewhere(std::shared_ptr<WindowSet> state, std::unique_ptr<WorkCrew> crew)
{
    if (state && state.use_count() != 1)
        state.reset();
    if (!state && !crew)
        return;
    // The pool takes only jobs that can be copied.
    BackgroundPool::Start([state = std::move(state), crew = std::shared_ptr<WorkCrew>(std::move(crew))]() mutable {
        state.reset();
        crew.reset();
    });
}

// The room the reading took (the heaps' free pages, the room made ready
// ahead) would stay the process's for its whole run: it goes back to the
// system once the window has painted its items, which a launch does well
// within the delay. Sooner, the first paint would wait for the heaps, which
// are locked in turn while they give their pages back.
constexpr int kGiveBackAfterMs = 2000;

void giveBackTheReadingsRoom()
{
    QTimer::singleShot(kGiveBackAfterMs, QCoreApplication::instance(), [] {
        BackgroundPool::Start([] {
            PageBuffer::GiveBackSpares();
            HeapRoom::GiveBack();
        });
    });
}

// Made ahead for the launch under way, which takes it: its pages are put in
// place on a thread of their own meanwhile.
std::unique_ptr<HeapRoom::Ahead> gHeapRoomAhead;

// The GUI's start (the run-time, the main window), the records built from the
// data and the first paint of them take many small blocks of memory on this
// thread: their pages are put in place in one go (HeapRoom), each fresh page
// faulted in one by one costs much more. The records take a little over half
// of the file's size, as far as it is read at all.
std::size_t heapRoomForLaunch(const FolderItem &catalog)
{
    constexpr std::uint64_t kStart = 2 << 20;
    constexpr std::uint64_t kPaint = 2 << 20;
    const std::uint64_t bytes = kStart + EncryptedXmlFile::ExpectedSize(catalog.NativePath()) / 8 * 5 + kPaint;
    return std::size_t(std::min<std::uint64_t>(bytes, SIZE_MAX));
}
}

void App::MakeHeapRoomAhead()
{
    if (const FolderItemRef catalog = DataFile::Existing(); catalog && !gHeapRoomAhead)
        gHeapRoomAhead = std::make_unique<HeapRoom::Ahead>(heapRoomForLaunch(*catalog));
}

// The type database that the records' kinds are looked up in takes from 4 to
// 11 ms to load, longer than the launch mostly waits for its data: it is
// loaded before the main window is made, while the data is read. Under the
// address sanitizer it waits for the window: making the window's menu bar may
// start the session bus by a fork, and that allocator has no fork handlers,
// so a thread allocating meanwhile can leave the child locked.
void App::loadTypesAhead(Stage stage)
{
#if SHADEBOX_ASAN
    constexpr Stage kLoadedAt = Stage::WindowMade;
#else
    constexpr Stage kLoadedAt = Stage::BeforeWindow;
#endif
    if (stage == kLoadedAt)
        FolderItem::LoadTypesAhead();
}

void App::InitStorage()
{
    EncryptedXmlFile::SetCipherKey(DataFileKey());
}

// Only a file that is there already is read ahead; all that can go wrong is
// left to ReadData, which tells the user.
void App::readDataFileAhead()
{
    if (!mReadAhead)
        mReadAhead = DataFileReadAhead::OfExisting(EncryptedXmlFile::CipherKey());
}

void App::TakeDataFileReading(std::unique_ptr<DataFileReadAhead> reading)
{
    mReadAhead = std::move(reading);
}

FolderItemRef App::dataFile()
{
    if (HoldsInstance())
        return DataFile::In(mLockedFolder);
    FolderItemRef file;
    SpecialFolder::FolderFailure why;
    if (!DataFile::Locate(file, &why))
        FolderUnavailable(FolderOf::List, why);
    return file;
}

void App::ReadData()
{
    const FolderItemRef catalog = dataFile();
    std::shared_ptr<WindowSet> windowSet;

    // Another copy's save may be under way: only the holder of the lock
    // sweeps what interrupted saves left.
    if (catalog)
        mDataPath = catalog->NativePath();
    if (catalog && HoldsInstance())
        FileIO::RemoveLeftovers(catalog->NativePath());
    // Only a file that is not there means a first run. One that cannot even be
    // looked at (no right to its folder, an I/O error) must not be taken for
    // none: the next save would write an empty list over the stored items.
    if (catalog && !catalog->Exists() && catalog->LastErrorCode() != ENOENT) {
        RefuseLaunch(QStringLiteral("Invalid xml data"), catalog->NativePath(),
                     SystemErrorText(catalog->LastErrorCode()),
                     DataFolderAdvice(catalog->ParentPath(), catalog->LastErrorCode()));
        return;
    }
    // The threads that work ahead for the records as they are built are
    // started while the data is still on its way.
    std::unique_ptr<WorkCrew> recordsCrew;
    // The stored records are tested for their places as they are built: the
    // tables of those places are made meanwhile, on one of those threads.
    std::optional<FoldersManagement::Eligibility::TablesAhead> placeTables;
    if (catalog && catalog->Exists()) {
        loadTypesAhead(Stage::WindowMade);
        recordsCrew = std::make_unique<WorkCrew>(kRecordsCrew, kRecordsCrewHeapRoom);
        placeTables.emplace();
        RasterThreadsAhead::Start();
        // The reading is dropped once the launch is done, so that its thread
        // puts away what the reading leaves while the items are built.
        DataFileReadAhead *const ahead = mReadAhead.get();
        const std::unique_ptr<HeapRoom::Ahead> room = std::move(gHeapRoomAhead);
        if (!room)
            HeapRoom::Prepare(heapRoomForLaunch(*catalog));
        ObjectsCanvas::LoadLabelFont();
        const long long waited = FirstPaintProbe::MonotonicNanoseconds();
        const DataFile::Parsed parsed = ahead ? ahead->Take(catalog) : DataFile(catalog).Parse();
        if (ahead) {
            FirstPaintProbe::Span("data-file-read", ahead->Begun(), ahead->Ended());
            FirstPaintProbe::Span("data-file-wait", waited, FirstPaintProbe::MonotonicNanoseconds());
        }
        // A quit signal that came while the file was read abandons the
        // launch, as a quit begun in it does (Event_CancelClose): the reading
        // stopped where it was, nothing of it is used or told, and nothing
        // is written over the list it did not read whole.
        if (QuitRequest::Asked()) {
            Kill = true;
            return;
        }
        const StorageResult read = DataFile::Take(parsed, Password, windowSet);
        mDataRead = parsed.Read;
        // Whatever kept the file from being read, it is left as it is: one the
        // user may not read wants its rights, any other moving it aside,
        // which starts an empty list.
        if (!read) {
            const QString path = catalog->NativePath();
            RefuseLaunch(read.Message(), path, read.Cause(),
                         read.FileUnreadable() ? UnreadableDataFileAdvice(path) : DamagedDataFileAdvice(path));
            return;
        }
        if (LaunchEnded())
            return;   // a quit began while the state was read
    }

    MainWindow *window = mWin();
    if (!window)
        throw NilObjectException(QStringLiteral("App.mWin"));
    if (!Password.isEmpty()) {
        window->Hide();
        if (LaunchPrompt)
            LaunchPrompt(*this);
        else
            Kill = true;   // without a prompt a protected launch cannot go on
        if (LaunchEnded())
            return;
        window->SetPasswordCheck(true);
    }

    const long long filling = FirstPaintProbe::MonotonicNanoseconds();
    window->InitWin(windowSet);
    FirstPaintProbe::Span("window-filled", filling, FirstPaintProbe::MonotonicNanoseconds());
    // A password an older file kept as its text is to be kept as a digest:
    // the window's state, otherwise as the file holds it, is to be saved.
    if (!Password.isEmpty() && !PasswordDigest::IsDigest(Password))
        window->MarkChanged();
    if (recordsCrew)
        recordsCrew->Leave();
    dropElsewhere(std::move(windowSet), std::move(recordsCrew));
    if (catalog && catalog->Exists())
        giveBackTheReadingsRoom();
    // Asked while the window was filled with the items read (their
    // building stops at once): the launch is abandoned as during the
    // reading.
    if (catalog && catalog->Exists() && QuitRequest::Asked())
        Kill = true;
}

void App::ShowLaunchPrompt(App &app)
{
    const auto prompt = Passwordwindow::Instance(app.Links());
    prompt->ShowModal();
    // A loop ended from outside (a quit) returns with the prompt still open.
    if (prompt->IsOpen())
        prompt->Close();
    if (!prompt->Accepted())
        app.Kill = true;
}

FolderItemRef App::dataFileToSave(MainWindow &window)
{
    if (!window.WinSet())
        throw NilObjectException(QStringLiteral("MainWindow.WinSet"));

    // A password read from an older file is still its text: it is kept as a
    // digest from now on.
    Password = PasswordDigest::ForStorage(Password);
    // A copy that found another copy's list where it took the lock late
    // keeps no list from then on: told once, each later save on standard
    // error.
    if (mKeepsNoList) {
        refuseSave(StorageResult::Failed(UnreadListMessage()), mDataPath, UnreadListAdvice());
        return nullptr;
    }
    // Without a folder (told by dataFile) nothing is written.
    const FolderItemRef catalog = dataFile();
    // A copy that found no data folder at launch holds no lock yet: it takes
    // it where the folder is now, else it writes nothing.
    if (!catalog || HoldsInstance() || lockForSave(catalog->ParentPath()))
        return catalog;
    return nullptr;
}

bool App::SaveData(MainWindow &window)
{
    const FolderItemRef catalog = dataFileToSave(window);
    if (!catalog)
        return false;
    // A write still on its way ends first, so that this newer state is the
    // one the file keeps.
    if (mDataFileWriter)
        mDataFileWriter->Wait();
    return saveOutcome(DataFile(catalog).Save(Password, *window.WinSet()), catalog->NativePath());
}

bool App::saveOutcome(const StorageResult &saved, const QString &path, const QString &advice)
{
    if (saved) {
        mSaveFailuresShown.clear();
        return true;
    }
    // A failure that lasts (a full disk) is shown once, not at every save that
    // meets it; each one still goes to standard error. Each kind of failure
    // is shown in its turn: one that follows another (the other copy that
    // held the lock has saved its list meanwhile) says something new.
    if (!mSaveFailuresShown.insert(saved.Message()).second)
        LogFailure(saved.Message(), path, saved.Cause());
    else
        ReportFailure(saved.Message(), path, saved.Cause(), advice);
    return false;
}

void App::SaveDataInBackground(MainWindow &window, std::function<void(bool)> done)
{
    const FolderItemRef catalog = dataFileToSave(window);
    if (!catalog) {
        done(false);
        return;
    }
    if (!mDataFileWriter)
        mDataFileWriter = std::make_unique<DataFileWriter>();
    DataFile(catalog).SaveInBackground(Password, *window.WinSet(), *mDataFileWriter,
                                       // The writer is ours and drops the outcomes still
                                       // queued when it ends, so none outlives this object.
                                       [this, path = catalog->NativePath(), done = std::move(done)](
                                           const StorageResult &saved) { done(saveOutcome(saved, path)); });
}

void App::SaveFailed(const QString &cause)
{
    saveOutcome(StorageResult::Failed(QStringLiteral("Can't save xml file"), cause), mDataPath);
}

void App::WaitForDataFile()
{
    if (mDataFileWriter)
        mDataFileWriter->Wait();
}

void App::ShowStoredRecordError(const StoredRecordError &error)
{
    const QString cause = error.AlertText.isEmpty()
        ? QStringLiteral("a stored item or view is damaged (error %1)").arg(error.ErrorNumber)
        : QStringLiteral("a stored item or view is damaged: %1").arg(error.AlertText);
    // A failure that brought no message of its own is told by what failed.
    const QString message =
        error.Message.trimmed().isEmpty() ? QStringLiteral("The data file's items could not be read") : error.Message;
    if (error.Fatal()) {
        // Nothing may be written at quit any more.
        Kill = true;
        ReportFailure(message, mDataPath, cause, DamagedDataFileAdvice(mDataPath));
        Quit();
        return;
    }
    // Standard error first, so that an unattended run keeps the reason.
    LogFailure(message, mDataPath, cause);
    Quorda_Error_Handling::ShowAlert(error.AlertText.trimmed().isEmpty()
                                         ? QStringLiteral("This action couldn't be completed because %1.").arg(cause)
                                         : error.AlertText);
}
