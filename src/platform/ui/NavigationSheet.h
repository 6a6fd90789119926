#pragma once

#include "platform/files/FolderItem.h"

#include <QDialog>
#include <QFileSystemModel>
#include <QHash>
#include <functional>
#include <vector>

class QCheckBox;
class QDialogButtonBox;
class QLineEdit;
class QPushButton;
class QTreeView;

// The file-system tree of the navigation dialog: every file and folder (the
// hidden ones on request), with the items the filter refuses greyed and not
// selectable. The filter is asked once per path.
class ChooserModel : public QFileSystemModel {
public:
    using Filter = std::function<bool(const QString &path)>;
    ChooserModel(Filter refuses, bool showHidden, QObject *parent);

    // Lists the items whose names begin with "." too, or no longer.
    void SetShowHidden(bool show);

    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool Refused(const QModelIndex &index) const;
    // The size column's text: "1 byte", "512 bytes", "1.5 KiB" for a file;
    // nothing for a folder, a link or what is no regular file.
    static QString SizeText(const QFileInfo &item);
    // The filter's owner has gone: nothing is refused any more.
    void ClearFilter() { mRefuses = nullptr; }

private:
    static constexpr int kSizeColumn = 1;
    Filter mRefuses;
    mutable QHash<QString, bool> mRefused;
};

// The window of the navigation dialog: a prompt, a field with the path of the
// folder shown (a folder typed there and Enter go to it), the places beside the
// list, the list of the folder's items as a tree, the "Show hidden items" box
// (ticked at the start when the setup asks for it; Ctrl+H switches it, as in
// the file managers) and the Cancel and action buttons. It opens in the start folder, else in the folder it last chose items
// from during this run, else in the home folder. Chosen items come back through
// the callback, in the order they were selected; nothing means Cancel.
class NavigationSheet : public QDialog {
public:
    struct Setup {
        QString Title;
        QString Message;
        QString ActionLabel;
        QString StartFolder;
        bool Multiple = true;
        bool ShowHidden = false;
        bool ResolveAliases = true;
    };
    using Finished = std::function<void(std::optional<std::vector<FolderItemRef>>)>;

    NavigationSheet(QWidget *parent, const Setup &setup, ChooserModel::Filter refuses, Finished finished);
    // The owner has gone: nothing is reported any more.
    void Detach()
    {
        mFinished = nullptr;
        mModel->ClearFilter();
    }

private:
    // Shows the items of the folder (a path as typed: "~" is the home folder, a
    // relative path is one in the folder shown); false, and nothing changes,
    // when it is no folder.
    bool GoTo(const QString &typed);
    void choose();
    void layOutHeader(QLayout *layout);
    void updateActionButton();
    FolderItemRef itemAt(const QModelIndex &index) const;

    Setup mSetup;
    ChooserModel *mModel = nullptr;
    QCheckBox *mShowHidden = nullptr;
    QTreeView *mTree = nullptr;
    QLineEdit *mPathField = nullptr;
    QString mFolder;
    QPushButton *mAction = nullptr;
    Finished mFinished;
};
