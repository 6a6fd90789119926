// A libFuzzer target over the main window's saved state: each input is the
// text of a data file's dictionary, as the data file holds it deciphered. It is
// read as a launch reads it (DataFile::Take) and restored into the main window
// (InitWin): the window placed at the stored frame on the screens, the views'
// options and items read, the stored view drawn. The window is made and shown
// once, at the start, and every input is restored into it in turn, its items
// let go after each: making, showing and closing a window took most of the
// time of a run. A refusal of the file or of its state is an answer, not a
// fault; what the fuzzer looks for is a crash, a sanitizer's report, an input
// that takes more than its time or its memory, and a window that a stored
// frame puts out of the available area of its screen.
//
// The mutator knows the form: it reads the input as a dictionary, changes one
// value in it (a number to a bound, a text to a long one, a picture's stated
// size, an entry dropped or an item repeated) and writes it out again; an
// input that does not read is mutated as bytes.
//
//   cmake --build build-fuzz --target fuzz_window_state
//   TMPDIR=/dev/shm build-fuzz/bench/fuzz_window_state -detect_leaks=0 -rss_limit_mb=1536 -timeout=10 \
//       -max_total_time=300 CORPUS
//
// The leak check libFuzzer makes after an input that found something new
// walks the whole heap of the window, and took most of the time; a leak
// still shows as a process that outgrows its memory limit.
//
// With SHADEBOX_FUZZ_SEEDS set to a folder, the first run writes its seeds
// there: states of a few items (shown, hidden, missing) in each view. Their
// items lie beside the homes in the temporary folder, unless the add refuses
// items there (/dev/shm is a place of the system's): then in the current
// folder.

#include "BenchSupport.h"
#include "app/App.h"
#include "folders/FolderResult.h"
#include "folders/FoldersManagement.h"
#include "folders/ItemList.h"
#include "folders/ManagedFolder.h"
#include "platform/core/Collection.h"
#include "platform/graphics/Screen.h"
#include "platform/ui/Beep.h"
#include "platform/ui/MessageDialog.h"
#include "platform/ui/Runtime.h"
#include "storage/DataFile.h"
#include "storage/StoredRecordError.h"
#include "storage/WindowSet.h"
#include "storage/XMLDictionary.h"
#include "views/container/ObjectsContainer.h"
#include "views/icons/ObjectArray.h"
#include "windows/main/MainWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QMargins>
#include <QRect>
#include <QSize>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <random>
#include <vector>

extern "C" size_t LLVMFuzzerMutate(uint8_t *data, size_t size, size_t maxSize);

namespace {
// Made once and never put away: libFuzzer ends the process from inside its
// loop, where no window may be closed any more.
Runtime *gRuntime = nullptr;
App *gApp = nullptr;
// The window every input is restored into.
std::shared_ptr<MainWindow> gWindow;

// Where the fuzzer keeps its homes (and the items its seeds list, where the add
// takes them: itemsPlace): each process has a home of its own below it, as the
// jobs of one run fuzz side by side.
QString fuzzPlace()
{
    return QDir::tempPath() + QStringLiteral("/shadebox-fuzz-window-state");
}

QString homeOfThisProcess()
{
    return fuzzPlace() + QStringLiteral("/home-%1").arg(QCoreApplication::applicationPid());
}

// Where the items of the seeds lie: beside the homes, unless the add refuses
// that place (a temporary folder in /dev/shm lies in a place of the
// system's), and then in the current folder, or else in /tmp; the first the
// add takes, the same at every run.
QString itemsPlace()
{
    static const QString place = [] {
        const QString candidates[] = {fuzzPlace(), QDir::currentPath() + QStringLiteral("/shadebox-fuzz-window-state"),
                                      QStringLiteral("/tmp/shadebox-fuzz-window-state")};
        for (const QString &candidate : candidates) {
            const QString items = candidate + QStringLiteral("/items");
            if (QDir().mkpath(items)
                && FoldersManagement::Eligibility::TestPlace(FolderItem::FromPath(items)) == FolderResult::Eligible)
                return items;
        }
        std::fprintf(stderr, "No folder that the add takes to hold the seeds' items\n");
        std::exit(1);
    }();
    return place;
}

// The events of a turn of the program's loop, the deletions it defers among
// them: outside a loop Qt leaves those for later, and what each input lets go
// of would pile up over a million runs.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::shared_ptr<MainWindow> newWindow()
{
    return Window::Make<MainWindow>(gApp->Links(), std::make_shared<ItemList>());
}

// Closed as an abandoned launch closes it: nothing is written.
void closeWithoutWriting(const std::shared_ptr<MainWindow> &window)
{
    gApp->Kill = true;
    if (window->IsOpen())
        window->Close();
    gApp->Kill = false;
}

QByteArray dataFileText(MainWindow &window)
{
    WindowSet state;
    state.ObjectsContainerDictionary = window.FoldersContainer()->StoredForm({});
    state.HowManyObjects = window.ObjectsCount();
    state.Left = window.Left();
    state.Top = window.Top();
    state.Width = window.Width();
    state.Height = window.Height();
    const DictionaryRef file = NewDictionary();
    file->SetValue(QStringLiteral("kPassword"), QString());
    file->SetValue(QStringLiteral("kWindowSet"), state.toDictionary());
    return XMLDictionary::ExportText(file, false);
}

void writeSeed(const QString &folder, const QString &name, const QByteArray &text)
{
    QFile seed(QDir(folder).filePath(name));
    if (seed.open(QIODevice::WriteOnly))
        seed.write(text);
}

// An empty list, and a few items in each view: a file, a folder, a hidden one
// and one gone since it was added.
void writeSeeds(const QString &folder)
{
    QDir().mkpath(folder);
    const QString items = itemsPlace();
    const auto window = newWindow();
    window->InitWin(nullptr);
    writeSeed(folder, QStringLiteral("empty.xml"), dataFileText(*window));
    std::vector<FolderItemRef> list;
    for (const char *name : {"notes.txt", "Photos", "secret.txt", "gone.txt"})
        list.push_back(FolderItem::FromPath(QDir(items).filePath(QString::fromLatin1(name))));
    window->AddFolderItems(list, -1, -1);
    settle();
    if (std::size_t(window->ObjectsCount()) != list.size()) {
        std::fprintf(stderr, "The add refused the seeds' items in %s\n", qPrintable(items));
        std::exit(1);
    }
    window->Items().SelectAll();
    dynamic_cast<ManagedFolder &>(*window->FoldersContainer()->Objects()->Items.at(2)->DragObject).Hide(true);
    QFile::remove(QDir(items).filePath(QStringLiteral("gone.txt")));
    window->Items().Refresh();
    writeSeed(folder, QStringLiteral("icons.xml"), dataFileText(*window));
    window->FoldersContainer()->SetView(1);
    writeSeed(folder, QStringLiteral("list.xml"), dataFileText(*window));
    closeWithoutWriting(window);
    QFile::remove(QDir(items).filePath(QStringLiteral(".secret.txt")));
}

// The items the seeds list, those that are not there made again; never
// removed, as another process may be reading them.
void makeItems()
{
    const QString items = itemsPlace();
    QDir().mkpath(items + QStringLiteral("/Photos"));
    for (const char *name : {"notes.txt", "secret.txt", "gone.txt"}) {
        QFile file(QDir(items).filePath(QString::fromLatin1(name)));
        if (!file.exists() && file.open(QIODevice::WriteOnly))
            file.write("text\n");
    }
}

// The window stands wholly on the available area of the screen it was
// placed on, frame and all, wherever that area holds its smallest frame.
// Asked before the events that follow the placing: the offscreen platform
// keeps a frame of its own making on the screen and moves a window that
// touches the screen's edge by that frame.
void expectOnItsScreen(const Window &window)
{
    const Screen s = Screen::At(gApp->CurrentScreen(window));
    QRect area(s.AvailableLeft, s.AvailableTop, s.AvailableWidth, s.AvailableHeight);
    if (area.isEmpty())
        area = QRect(s.Left, s.Top, s.Width, s.Height);
    const QMargins m = window.FrameMargins();
    const QRect frame = window.Bounds().marginsAdded(m);
    const QSize smallest = QSize(window.MinWidth(), window.MinHeight()).grownBy(m);
    if (smallest.width() <= area.width() && smallest.height() <= area.height() && !area.contains(frame)) {
        std::fprintf(stderr, "The window's frame %d,%d %dx%d lies outside the area %d,%d %dx%d\n", frame.x(), frame.y(),
                     frame.width(), frame.height(), area.x(), area.y(), area.width(), area.height());
        std::abort();
    }
}

// The window as the next input finds it: without items, nothing selected.
void letGoOfItems(MainWindow &window)
{
    window.Items().SelectNone();
    window.FoldersContainer()->SetObjects(std::make_shared<ObjectArray>());
    settle();
}

// The values of the tree, each with where it lies, to change one of them.
struct Slot {
    DictionaryRef Dict;
    CollectionRef Items;
    Variant Key;     // in Dict
    int Index = 0;   // in Items, from 1
    Variant Get() const { return Dict ? Dict->Value(Key) : Items->Item(Index); }
    void Set(const Variant &value) const
    {
        if (Dict)
            Dict->SetValue(Key, value);
        else
            Items->SetItem(Index, value);
    }
};

template <class Kind>
std::shared_ptr<Kind> asA(const Variant &value)
{
    return value.type() == Variant::Type::Object ? value.As<Kind>() : nullptr;
}

void slotsOf(const Variant &value, std::vector<Slot> &slots, int depth)
{
    if (depth > XMLDictionary::kMaxDepth)
        return;
    if (const auto d = asA<Dictionary>(value)) {
        for (int i = 0; i < d->Count(); ++i) {
            slots.push_back({d, nullptr, d->Key(i), 0});
            slotsOf(d->ValueAt(i), slots, depth + 1);
        }
    } else if (const auto c = asA<Collection>(value)) {
        for (int i = 1; i <= c->Count(); ++i) {
            slots.push_back({nullptr, c, Variant(), i});
            slotsOf(c->Item(i), slots, depth + 1);
        }
    }
}

std::int32_t boundValue(std::mt19937 &random)
{
    static const std::int32_t values[] = {0,
                                          -1,
                                          1,
                                          2,
                                          15,
                                          16,
                                          17,
                                          127,
                                          128,
                                          129,
                                          255,
                                          256,
                                          4096,
                                          16448,
                                          32767,
                                          32768,
                                          65535,
                                          65536,
                                          1 << 24,
                                          std::numeric_limits<std::int32_t>::max(),
                                          std::numeric_limits<std::int32_t>::min(),
                                          -32768,
                                          -16448};
    return values[random() % std::size(values)];
}

// A picture's stated size changed in its header, or the bytes mutated.
QByteArray mutatedBytes(QByteArray bytes, std::mt19937 &random)
{
    constexpr int kWidthAt = 16;
    if (bytes.startsWith("\x89PNG") && bytes.size() >= kWidthAt + 8 && random() % 2 == 0) {
        // The width, the height, or both at once.
        const auto value = std::uint32_t(boundValue(random));
        const unsigned which = random() % 3;
        for (int at : {kWidthAt, kWidthAt + 4}) {
            if ((at == kWidthAt && which == 1) || (at != kWidthAt && which == 0))
                continue;
            for (int i = 0; i < 4; ++i)
                bytes[at + i] = char(value >> (24 - 8 * i));
        }
        return bytes;
    }
    const std::size_t room = std::size_t(bytes.size()) + 64;
    bytes.resize(qsizetype(room));
    bytes.resize(qsizetype(LLVMFuzzerMutate(reinterpret_cast<uint8_t *>(bytes.data()), room - 64, room)));
    return bytes;
}

Variant mutated(const Variant &value, std::mt19937 &random)
{
    switch (value.type()) {
    case Variant::Type::Int32:
    case Variant::Type::Int64: return random() % 4 == 0 ? Variant(int(random())) : Variant(boundValue(random));
    case Variant::Type::Boolean: return !value.BooleanValue();
    case Variant::Type::Double: {
        static const double values[] = {0.0,
                                        -1.0,
                                        1e300,
                                        -1e300,
                                        std::numeric_limits<double>::infinity(),
                                        std::numeric_limits<double>::quiet_NaN(),
                                        4294967296.0};
        return values[random() % std::size(values)];
    }
    case Variant::Type::String: {
        const QString text = value.StringValue();
        switch (random() % 3) {
        case 0: return QString();
        case 1: return text.isEmpty() ? QString(int(random() % 100000), QLatin1Char('W')) : text.repeated(1000);
        default: return QString(int(random() % 300 + 1), QChar(0x4E2D));
        }
    }
    case Variant::Type::MemoryBlock:
        return XMLDictionary::String2MemoryBlock(
            mutatedBytes(XMLDictionary::MemoryBlock2String(value.MemoryBlockValue()), random));
    default: return Variant(boundValue(random));
    }
}

// One change to the tree: a value changed, an entry dropped, or an item of a
// collection repeated.
void mutateTree(const DictionaryRef &root, std::mt19937 &random)
{
    std::vector<Slot> slots;
    slotsOf(Variant(root), slots, 0);
    if (slots.empty())
        return;
    const Slot &slot = slots[random() % slots.size()];
    const unsigned kind = random() % 8;
    if (kind == 0 && slot.Dict) {
        slot.Dict->Remove(slot.Key);
    } else if (kind == 1 && slot.Items) {
        const Variant item = slot.Items->Item(slot.Index);
        for (unsigned n = random() % 64 + 1; n > 0; --n)
            slot.Items->Add(item);
    } else if (slot.Get().type() != Variant::Type::Object) {
        slot.Set(mutated(slot.Get(), random));
    } else if (kind == 2) {
        slot.Set(Variant(boundValue(random)));
    }
}
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Bench::StartLikeTheProgram();
    QDir().mkpath(homeOfThisProcess());
    Bench::UseTemporaryHome(homeOfThisProcess());
    makeItems();
    gRuntime = new Runtime(*argc, *argv);
    Beep::SetHandlerForTesting([] {});
    MessageDialog::SetResponderForTesting([](const MessageDialog &) { return MessageDialog::Answer::Action; });
    gApp = new App();
    gApp->InitStorage();
    if (const QString seeds = qEnvironmentVariable("SHADEBOX_FUZZ_SEEDS"); !seeds.isEmpty()) {
        writeSeeds(seeds);
        makeItems();
    }
    gWindow = newWindow();
    gWindow->InitWin(nullptr);
    gWindow->Show();
    settle();
    return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t *data, size_t size, size_t maxSize, unsigned int seed)
{
    std::mt19937 random(seed);
    const DictionaryRef root = NewDictionary();
    try {
        if (random() % 8 != 0
            && XMLDictionary::LoadText(*root, QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)))) {
            mutateTree(root, random);
            const QByteArray text = XMLDictionary::ExportText(root, false);
            if (std::size_t(text.size()) <= maxSize) {
                std::copy(text.cbegin(), text.cend(), data);
                return std::size_t(text.size());
            }
        }
    } catch (const std::exception &) {
        // A tree the writer refuses is mutated as bytes.
    }
    return LLVMFuzzerMutate(data, size, maxSize);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const DictionaryRef stored = NewDictionary();
    if (!XMLDictionary::LoadText(*stored, QByteArray(reinterpret_cast<const char *>(data), qsizetype(size))))
        return 0;
    const DataFile::Parsed parsed{StorageResult::Done(), stored, {}};
    QString password;
    std::shared_ptr<WindowSet> state;
    try {
        if (!DataFile::Take(parsed, password, state))
            return 0;
    } catch (const StoredRecordError &) {
        return 0;
    }
    try {
        gWindow->InitWin(state);
    } catch (const StoredRecordError &) {
    }
    expectOnItsScreen(*gWindow);
    settle();
    letGoOfItems(*gWindow);
    return 0;
}
