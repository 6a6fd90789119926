#pragma once

#include "platform/files/FolderItem.h"

#include <QString>
#include <QStringList>
#include <functional>

// The desktop's dialog for opening one file, application-modal. Filter lists
// the file types that may be chosen as MIME type names separated by ";" (as
// "image/png;image/jpeg;"); names the system's MIME database does not know are
// left out, and an empty filter offers every file. The dialog starts in
// InitialDirectory when one is given, else where the desktop starts it. With
// AllTypesLabel set, the first choice of types offers every type of Filter at
// once under that name, ahead of the types one by one.
class OpenDialog {
public:
    FolderItemRef InitialDirectory;
    QString Title;
    QString PromptText;
    QString Filter;
    QString AllTypesLabel;

    // The choices of types, in the order offered, as "Name (*.ext *.ext)".
    QStringList NameFilters() const;

    // The chosen file, or nil when the user cancelled.
    FolderItemRef ShowModal() const;

    // The MIME type names of Filter that the system knows, in their order.
    QStringList KnownMimeTypes() const;

    // Tests answer the dialog: while an answerer is installed no dialog is
    // shown; it receives the dialog and gives the chosen file, or nil for a
    // cancel. An empty function gives back the real dialog.
    using Answerer = std::function<FolderItemRef(const OpenDialog &)>;
    static void SetAnswererForTesting(Answerer answerer);
};
