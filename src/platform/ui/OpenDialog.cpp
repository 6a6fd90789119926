/*
 * Asks for one existing file through Qt's file dialog and waits in a nested event loop for the
 * answer. The text in Filter is reduced by KnownMimeTypes to names the system knows, turned into
 * pattern lists by NameFilters and handed to the dialog by ShowModal. A test answerer replaces all
 * of this and is asked even when a quit request is pending; otherwise such a request gives nil, as
 * a cancel does.
 */
#include "platform/ui/OpenDialog.h"

#include "platform/core/QuitRequest.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QMimeDatabase>

namespace {
OpenDialog::Answerer &answerer()
{
    static OpenDialog::Answerer a;
    return a;
}
}

void OpenDialog::SetAnswererForTesting(Answerer a)
{
    answerer() = std::move(a);
}

QStringList OpenDialog::KnownMimeTypes() const
{
    const QMimeDatabase database;
    QStringList known;
    // Names are trimmed before they are looked up and compared: "image/png; image/jpeg;image/png;"
    // gives image/png and image/jpeg, once each.
    for (const QString &name : Filter.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (database.mimeTypeForName(name.trimmed()).isValid() && !known.contains(name.trimmed()))
            known << name.trimmed();
    return known;
}

QStringList OpenDialog::NameFilters() const
{
    const QMimeDatabase database;
    QStringList filters;
    QStringList every;
    for (const QString &name : KnownMimeTypes()) {
        const QMimeType type = database.mimeTypeForName(name);
        filters << type.filterString();
        for (const QString &pattern : type.globPatterns())
            if (!every.contains(pattern))
                every << pattern;
    }
    // Patterns shared by several types stand in the joint entry once. Without any pattern it is
    // left out, as its parentheses would be empty.
    if (!AllTypesLabel.isEmpty() && !every.isEmpty())
        filters.prepend(QStringLiteral("%1 (%2)").arg(AllTypesLabel, every.join(QLatin1Char(' '))));
    return filters;
}

FolderItemRef OpenDialog::ShowModal() const
{
    if (answerer())
        return answerer()(*this);
    if (QuitRequest::Asked())
        return nullptr;
    QFileDialog dialog(QApplication::activeWindow(), Title);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setWindowModality(Qt::ApplicationModal);
    if (!PromptText.isEmpty()) {
        // The desktop's own dialogs show no prompt; Qt's dialog gets it as a line
        // under the file list.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        // The cast fails if the dialog's layout is no grid, and the prompt is then left out. The
        // row after the last is used, across all columns, and the layout gives the label to the
        // dialog, which deletes it.
        if (auto *grid = qobject_cast<QGridLayout *>(dialog.layout()))
            grid->addWidget(new QLabel(PromptText), grid->rowCount(), 0, 1, grid->columnCount());
    }
    if (InitialDirectory)
        dialog.setDirectory(InitialDirectory->NativePath());
    if (const QStringList filters = NameFilters(); !filters.isEmpty())
        dialog.setNameFilters(filters);
    int answer = QDialog::Rejected;
    {
        // Lives just as long as exec runs, since it refers to the local dialog. Its reject ends
        // exec with Rejected, so a quit request returns nil below.
        const QuitRequest::NestedLoop open([&dialog] { dialog.reject(); });
        answer = dialog.exec();
    }
    if (answer != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return nullptr;
    return FolderItem::FromPath(dialog.selectedFiles().constFirst());
}
