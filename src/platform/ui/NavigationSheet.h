#pragma once

#include "platform/files/FolderItem.h"

#include <QDialog>
#include <QFileSystemModel>
#include <QHash>
#include <functional>
#include <vector>

class QDialogButtonBox;
class QPushButton;
class QTreeView;

// The file-system tree of the navigation dialog: every file and folder (the
// hidden ones on request), with the items the filter refuses greyed and not
// selectable. The filter is asked once per path.
class ChooserModel : public QFileSystemModel {
public:
    using Filter = std::function<bool(const QString &path)>;
    ChooserModel(Filter refuses, bool showHidden, QObject *parent);

    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool Refused(const QModelIndex &index) const;
    // The filter's owner has gone: nothing is refused any more.
    void ClearFilter() { mRefuses = nullptr; }

private:
    Filter mRefuses;
    mutable QHash<QString, bool> mRefused;
};

// The window of the navigation dialog: a prompt, the tree, and the Cancel and
// action buttons. Chosen items come back through the callback, in the order
// they were selected; nothing means Cancel.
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
    void choose();
    void updateActionButton();
    FolderItemRef itemAt(const QModelIndex &index) const;
    void showStart(const QString &loadedFolder);

    Setup mSetup;
    ChooserModel *mModel = nullptr;
    QTreeView *mTree = nullptr;
    QPushButton *mAction = nullptr;
    Finished mFinished;
    QString mStart;
    bool mStartShown = false;
};
