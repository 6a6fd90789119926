#include "windows/info/InfoWindow.h"

#include "base/GlobalLocales.h"
#include "base/Settings.h"
#include "base/WindowPlacement.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/PixelMath.h"
#include "platform/threads/Timer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ProgressWheel.h"
#include "platform/ui/Separator.h"
#include "windows/DialogPlacement.h"
#include "platform/ui/StaticText.h"
#include "views/container/CanvasScrollBar.h"
#include "views/container/ObjectsContainerInterface.h"
#include "views/icons/DraggableObject.h"
#include "windows/ApplicationServices.h"
#include "windows/info/FolderInfoThread.h"
#include "windows/info/InfoCanvas.h"
#include "windows/info/InfoWindowServices.h"
#include "windows/info/InfoWindowTexts.h"

#include <QStringList>

using namespace InfoWindowTexts;

namespace {
class IconArea : public Canvas {
public:
    // The item's picture: its name and kind are read in words beside it.
    explicit IconArea(InfoWindow *owner) : Canvas(owner), mOwner(owner)
    {
        SetAccessibleRole(AccessibleRole::Decoration);
    }

protected:
    void Paint(Graphics &g) override { mOwner->IconCanvas_Paint(g); }

private:
    InfoWindow *mOwner;
};

// Laid out before it opens, as its opening places and links its bar.
class FolderInfoCanvas : public InfoCanvas {
public:
    explicit FolderInfoCanvas(InfoWindow *owner) : InfoCanvas(owner), mOwner(owner)
    {
        SetBounds(10, 64, 247, 225);
        SetLockLeft(true);
        SetLockTop(true);
        SetLockRight(true);
        SetLockBottom(true);
        LabelFont = TextFont = QStringLiteral("SmallSystem");
        LabelFontSize = TextFontSize = 0;
        AlignLabels = true;
        SetAcceptFocus(false);
    }

protected:
    void Event_Open() override { mOwner->FolderInfo_Open(*this); }

private:
    InfoWindow *mOwner;
};

std::shared_ptr<StaticText> smallText(InfoWindow *owner, int left, int top, int width, int height)
{
    auto text = RectControl::Make<StaticText>(owner);
    text->SetBounds(left, top, width, height);
    text->SetTextFont(QStringLiteral("SmallSystem"));
    text->SetTextSize(0);
    return text;
}

ManagedFolderRef recordOf(const std::shared_ptr<DraggableObject> &item)
{
    return item ? ListedItems::RecordOf(item->DragObject) : nullptr;
}
}

InfoWindow::InfoWindow(AppLinks links, const Window *owner) : Window(Kind::Floating, owner), mLinks(std::move(links))
{
    SetClosesOnEscape(true);
    Layout();
    CreateControls();
}

InfoWindow::~InfoWindow() = default;

void InfoWindow::Layout()
{
    SetTitle(QStringLiteral("Info"));
    SetHasZoomButton(false);
    SetMinWidth(kMinimumWidth);
    SetMinHeight(kMinimumHeight);
    SetMaxWidth(kMaximumSize);
    SetMaxHeight(kMaximumSize);
    SetWindowComposites(*this, false);
    SetBounds(QRect(Left(), Top(), kDesignWidth, kDesignHeight));
}

// In the order of the tab chain.
void InfoWindow::CreateControls()
{
    FolderTitle = RectControl::Make<StaticText>(this);
    FolderTitle->SetBounds(62, 10, 190, 17);
    FolderTitle->SetLockLeft(true);
    FolderTitle->SetLockRight(true);
    FolderTitle->SetBold(true);
    FolderTitle->SetMultiline(false);
    // A long name (up to 255 bytes) would otherwise widen the window past
    // the screen, its close button with it, and the width would be kept.
    FolderTitle->SetElided(true);

    IconCanvas = RectControl::Make<IconArea>(this);
    IconCanvas->SetBounds(10, 10, 38, 38);

    CalcText = smallText(this, 48, 283, 191, 14);
    CalcText->SetLockBottom(true);
    CalcText->SetMultiline(false);
    CalcText->SetVisible(false);
    CalcText_Open();

    CalcWheel = RectControl::Make<ProgressWheel>(this);
    CalcWheel->SetBounds(20, 281, 16, 16);
    CalcWheel->SetLockBottom(true);
    CalcWheel->SetVisible(false);

    KeyTimer = std::make_shared<Timer>();
    KeyTimer->SetPeriod(kKeyPeriod);
    KeyTimer->SetMode(Timer::ModeOff);
    KeyTimer->SetActionHandler([this] { KeyTimer_Action(); });

    FolderStatus = smallText(this, 62, 31, 190, 17);
    FolderStatus->SetTextColor(Color::FromRGB(127, 127, 127));
    FolderStatus->SetMultiline(true);

    ScrollBar1 = RectControl::Make<CanvasScrollBar>(this, true);
    ScrollBar1->SetBounds(256, 64, 10, 225);
    ScrollBar1->SetLockTop(true);
    ScrollBar1->SetLockRight(true);
    ScrollBar1->SetLockBottom(true);
    ScrollBar1->SetMinimum(0);
    ScrollBar1->SetMaximum(100);
    ScrollBar1->SetValue(0);
    ScrollBar1->SetLineStep(5);
    ScrollBar1->SetPageStep(20);
    ScrollBar1->SetLiveScroll(true);
    ScrollBar1->SetAcceptFocus(true);

    FolderInfo = RectControl::Make<FolderInfoCanvas>(this);

    Separator1 = RectControl::Make<Separator>(this);
    Separator1->SetBounds(2, 55, 264, 4);
    Separator1->SetLockLeft(true);
    Separator1->SetLockRight(true);
}

void InfoWindow::Event_Open()
{
    Processing = std::make_shared<CriticalSection>();
    Show();
}

void InfoWindow::CalcText_Open()
{
    CalcText->SetText(kInvisibleIncluded());
}

void InfoWindow::FolderInfo_Open(InfoCanvas &canvas)
{
    canvas.scLeft = 0;
    canvas.scTop = 0;
    canvas.vScrollBar = ScrollBar1;
    canvas.HideScrollBars = true;
}

void InfoWindow::InitWith(const std::shared_ptr<ObjectsContainerInterface> &container, const Window *beside)
{
    const Settings s = mLinks.CurrentSettings();
    // With no size remembered the window opens at its designed size, where a
    // folder's every entry shows without scrolling.
    const int width = s.InfoWinWidth > 0 ? s.InfoWinWidth : kDesignWidth;
    const int height = s.InfoWinHeight > 0 ? s.InfoWinHeight : kDesignHeight;
    const auto app = mLinks.Services.lock();
    PlacePalette(*this, beside, QPoint(s.InfoWinLeft, s.InfoWinTop), QSize(width, height), PaletteSide::Right,
                 [&app](Window &window, int atLeft, int atTop, int wide, int high) {
                     if (app)
                         app->ValidateWindowPosition(window, atLeft, atTop, wide, high);
                     else
                         WindowPlacement::ValidateWindowPosition(window, atLeft, atTop, wide, high);
                 });
    mObjContainer = container;
    UpdateInfo();
}

// The selection is read and shown in one go, with no switch point between:
// the window never describes one item while another is selected. Each update
// moves the window to a newer generation, so a computation started for an
// earlier one publishes nothing.
void InfoWindow::UpdateInfo()
{
    ++mGeneration;
    const std::shared_ptr<ObjectsContainerInterface> container = mObjContainer.lock();
    const int n = container ? container->SelCount() : 0;
    KeyTimer->SetMode(Timer::ModeOff);
    FolderInfo->Data = NewDictionary();
    mFactsAwaited = false;
    if (n == 1 && container)
        showOne(*container);
    else if (n > 1 && container)
        showSeveral(*container, n);
    else
        showNothing();
    repaintIcon();
    ScrollBar1->SetValue(0);
    renderList();
    if (!mFactsAwaited)
        announceFacts();
}

void InfoWindow::showNothing()
{
    FolderTitle->SetText(kNoSelection());
    FolderStatus->SetText(QString());
    FolderIcon.reset();
}

// A view that counts one item but hands over none (or an item without a
// record) leaves nothing to describe, so the window says so rather than show
// the item it showed before.
void InfoWindow::showOne(ObjectsContainerInterface &container)
{
    const auto items = container.SelObjects();
    const ManagedFolderRef record = items.empty() ? nullptr : recordOf(items.front());
    if (!record) {
        showNothing();
        return;
    }
    mManagedFolder = record;
    FolderTitle->SetText(record->FolderTitle());
    FolderStatus->SetText(record->Status());
    FolderIcon = record->BigIcon();
    if (record->InfoProcessed() || record->FolderMissing)
        fillFromCache(*record);
    else
        startComputation();
    KeyTimer->SetMode(Timer::ModeMultiple);
}

// Missing counts only what the record has noticed missing; a missing item is
// never counted as hidden. The last record is the window's item.
void InfoWindow::showSeveral(ObjectsContainerInterface &container, int n)
{
    int hidden = 0;
    int missing = 0;
    ManagedFolderRef last;
    for (const auto &item : container.SelObjects()) {
        if (const ManagedFolderRef record = recordOf(item)) {
            last = record;
            if (record->FolderMissing && record->NoticeMissingFolder())
                ++missing;
            else if (!record->Visible())
                ++hidden;
        }
    }
    QString status = kHidden() + QStringLiteral(": ") + GlobalLocales::Count(hidden);
    if (missing > 0)
        status += QStringLiteral(", ") + kMissing() + QStringLiteral(": ") + GlobalLocales::Count(missing);
    if (last)
        mManagedFolder = last;
    FolderIcon.reset();
    FolderTitle->SetText(GlobalLocales::Count(n) + QLatin1Char(' ') + kFoldersSelected());
    FolderStatus->SetText(status);
}

void InfoWindow::fillFromCache(ManagedFolder &record)
{
    const DictionaryRef data = FolderInfo->Data;
    data->SetValue(kKind(), record.FolderKind);
    data->SetValue(kCreated(), record.CreationDate);
    data->SetValue(kModified(), record.ModificationDate);
    if (record.FolderDirectory) {
        data->SetValue(kEnclosedFolders(), OptionPressed ? record.FoldersLongText : record.FoldersText);
        data->SetValue(kEnclosedFiles(), OptionPressed ? record.FilesLongText : record.FilesText);
    }
    data->SetValue(kSize(), record.FolderSizeText());
    data->SetValue(kWhere(), record.FolderPath);
}

// The request is taken now: the thread may start only after the window has
// moved on, and then gives way.
void InfoWindow::startComputation()
{
    auto self = std::static_pointer_cast<InfoWindow>(shared_from_this());
    auto thread = std::make_shared<FolderInfoThread>(self, InfoRequest{mManagedFolder, mGeneration});
    mFactsAwaited = true;
    thread->Run();
}

bool InfoWindow::Shows(const InfoRequest &request) const
{
    return IsOpen() && request.Generation == mGeneration && request.Item == mManagedFolder;
}

void InfoWindow::ShowProgressControls(bool show)
{
    CalcText->SetVisible(show);
    CalcWheel->SetVisible(show);
    CalcText->SetText(show ? KUpdateSize() : kInvisibleIncluded());
    if (!WindowComposites(this)) {
        CalcText->Refresh();
        CalcWheel->Refresh();
    }
}

// Every 500 ms while one item is shown. The list changes only when the shown
// enclosed texts differ from those the key now asks for.
void InfoWindow::KeyTimer_Action()
{
    if (!mManagedFolder || !mManagedFolder->FolderDirectory) {
        if (CalcText->Visible())
            CalcText->SetVisible(false);
        return;
    }
    if (OptionPressed && !CalcText->Visible())
        CalcText->SetVisible(true);
    if (Keyboard::AsyncOptionKey() == OptionPressed)
        return;
    OptionPressed = Keyboard::AsyncOptionKey();
    const ManagedFolder &record = *mManagedFolder;
    const QString folders = OptionPressed ? record.FoldersLongText : record.FoldersText;
    const QString files = OptionPressed ? record.FilesLongText : record.FilesText;
    const DictionaryRef data = FolderInfo->Data;
    if (data->Lookup(kEnclosedFolders(), QString()).StringValue() == folders
        && data->Lookup(kEnclosedFiles(), QString()).StringValue() == files)
        return;
    CalcText->SetVisible(OptionPressed);
    setEnclosed(folders, files);
    FolderInfo->RefreshImage();
}

void InfoWindow::setEnclosed(const QString &folders, const QString &files)
{
    FolderInfo->Data->SetValue(kEnclosedFolders(), folders);
    FolderInfo->Data->SetValue(kEnclosedFiles(), files);
}

void InfoWindow::IconCanvas_Paint(Graphics &g)
{
    if (!FolderIcon)
        return;
    g.DrawPicture(FolderIcon, Truncate((IconCanvas->Width() - FolderIcon->Width()) / 2.0),
                  Truncate((IconCanvas->Height() - FolderIcon->Height()) / 2.0));
}

void InfoWindow::repaintIcon()
{
    if (WindowComposites(this))
        IconCanvas->Invalidate(true);
    else
        IconCanvas->Refresh(true);
}

void InfoWindow::renderList()
{
    FolderInfo->RefreshImage();
    FolderInfo->ResetScrollBars();
}

QString InfoWindow::Facts() const
{
    QStringList facts;
    for (const QString &fact : {FolderTitle->Text(), FolderStatus->Text(), FolderInfo->AccessibleText()})
        if (!fact.trimmed().isEmpty())
            facts << fact.trimmed();
    return facts.join(QStringLiteral(". "));
}

// An update that found the facts as they were (the main window updates the
// window as it comes forward, and at each pass) is no news; the window coming
// forward always says them.
void InfoWindow::announceFacts(bool always)
{
    const QString facts = Facts();
    if (mCameForward && IsOpen() && (always || facts != FolderTitle->Notice()))
        FolderTitle->Announce(facts);
}

void InfoWindow::Event_Activate()
{
    mCameForward = true;
    announceFacts(true);
}

void InfoWindow::Event_Resized()
{
    if (FolderInfo)
        renderList();
}

// A computation still running ends without showing anything more; what it
// learns still goes to its item's record.
void InfoWindow::Event_Close()
{
    ++mGeneration;
    KeyTimer->SetMode(Timer::ModeOff);
    if (const auto app = mLinks.Info.lock())
        app->InfoWindowClosed(RememberedBounds());
}
