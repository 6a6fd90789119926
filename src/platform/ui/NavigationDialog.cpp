/*
 * Runs a chooser that does not block its caller: ShowChooseObjectDialog only starts it, and the
 * end arrives later through finish, whether from the sheet's callback, the test responder or a
 * quit request already made. finish records the result, puts the sheet away through Close and then
 * raises Event_Closed. mOpen is true from the start until Close, so a second show throws and a
 * late finish does nothing.
 */
#include "platform/ui/NavigationDialog.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Guard.h"
#include "platform/ui/NavigationSheet.h"
#include "platform/ui/Window.h"

#include <QObject>
#include <QTimer>

namespace {
NavigationDialog::Responder &responder_()
{
    static NavigationDialog::Responder r;
    return r;
}
}

FolderItemRef NavigationDialogResult::Selection(int index) const
{
    // Checked while the index is still signed, so the cast below cannot turn -1 into a huge
    // position. With two items 0 and 1 pass and 2 throws; after Close the count is 0 and every
    // index throws.
    if (index < 0 || index >= SelectionCount())
        throw OutOfBoundsException(QStringLiteral("No chosen item %1 of %2").arg(index).arg(SelectionCount()));
    return mItems[std::size_t(index)];
}

NavigationDialog::NavigationDialog() = default;

NavigationDialog::~NavigationDialog()
{
    Close();
}

void NavigationDialog::SetResponderForTesting(Responder responder)
{
    responder_() = std::move(responder);
}

bool NavigationDialog::Event_FilterItem(const FolderItem &, int)
{
    return false;
}

bool NavigationDialog::Refuses(const FolderItem &item, int filterMode)
{
    return Event_FilterItem(item, filterMode);
}

QWidget *NavigationDialog::Widget() const
{
    return mSheet.data();
}

void NavigationDialog::ShowChooseObjectDialog()
{
    if (mOpen)
        throw UnsupportedOperationException(QStringLiteral("The dialog is shown already"));
    mOpen = true;
    mResult.reset();
    if (responder_()) {
        mContext = std::make_unique<QObject>();
        // The zero timer lets the caller return before Event_Closed can come. mContext is the
        // timer's context object, so a Close before that turn destroys it and drops the answer.
        QTimer::singleShot(0, mContext.get(), [this] { Guard::Run([this] { answerFromResponder(); }); });
        return;
    }
    // Asked to quit, the program asks nothing more: the dialog ends as
    // cancelled, as it would from the sheet.
    if (QuitRequest::Asked()) {
        mContext = std::make_unique<QObject>();
        QTimer::singleShot(0, mContext.get(), [this] { Guard::Run([this] { finish(std::nullopt); }); });
        return;
    }
    NavigationSheet::Setup setup;
    setup.Title = Options.WindowTitle;
    setup.Message = Options.Message;
    setup.ActionLabel = Options.ActionButtonLabel;
    setup.StartFolder = StartLocation ? StartLocation->NativePath() : QString();
    // The flags are bits and may be combined: 384 is 128 + 256, several items and the hidden ones
    // shown.
    setup.Multiple = Options.Flags & NavigationDialogOptions::kAllowMultipleItems;
    setup.ShowHidden = Options.Flags & NavigationDialogOptions::kAllowInvisibleItems;
    setup.ResolveAliases = !(Options.Flags & NavigationDialogOptions::kDontResolveAliases);

    // Both are needed for a sheet: a ParentWindow with Modality left at 0 still gives a dialog
    // without a parent that blocks the program.
    const bool sheet = Options.ParentWindow && Options.Modality == NavigationDialogOptions::kWindowModal;
    QWidget *parent = sheet ? Options.ParentWindow->Widget() : nullptr;
    mSheet = new NavigationSheet(
        parent, setup, [this](const QString &path) { return Refuses(*FolderItem::FromPath(path), kBrowserList); },
        [this](std::optional<std::vector<FolderItemRef>> chosen) { finish(std::move(chosen)); });
    mSheet->setWindowModality(sheet ? Qt::WindowModal : Qt::ApplicationModal);
    // reject makes the sheet emit finished, whose handler calls back into finish with nothing
    // chosen, so Event_Closed is raised here too.
    mQuitCancels = std::make_unique<QuitRequest::NestedLoop>([this] {
        if (NavigationSheet *shown = mSheet.data())
            shown->reject();
    });
    mSheet->open();
}

void NavigationDialog::answerFromResponder()
{
    // Looked up again because the responder may have been removed since the timer was set; that
    // counts as a cancel.
    std::optional<std::vector<FolderItemRef>> chosen = responder_() ? responder_()(*this) : std::nullopt;
    finish(std::move(chosen));
}

// The owner may let go of the dialog in Event_Closed; it lives until the event
// has returned.
void NavigationDialog::finish(std::optional<std::vector<FolderItemRef>> chosen)
{
    if (!mOpen)
        return;
    const std::shared_ptr<Object> keep = weak_from_this().lock();
    mResult = chosen ? std::make_shared<NavigationDialogResult>(std::move(*chosen)) : nullptr;
    // Set before Close, which reads it to choose between deleting the sheet now and deleting it
    // later.
    mFinishing = true;
    Close();
    Event_Closed();
    mFinishing = false;
}

void NavigationDialog::Close()
{
    mOpen = false;
    mContext.reset();
    mQuitCancels.reset();
    if (NavigationSheet *sheet = mSheet.data()) {
        // Cleared and detached before the sheet is hidden, so that putting it away cannot report
        // back into this dialog.
        mSheet.clear();
        sheet->Detach();
        sheet->hide();
        // While the sheet reports its end it is still on the stack: it goes
        // once it has returned.
        if (mFinishing)
            sheet->deleteLater();
        else
            delete sheet;
    }
}
