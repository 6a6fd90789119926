#include "platform/ui/NavigationSheet.h"

#include "platform/core/Guard.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {
constexpr int kWidth = 640;
constexpr int kHeight = 440;
constexpr int kNameColumnWidth = 300;
}

ChooserModel::ChooserModel(Filter refuses, bool showHidden, QObject *parent)
    : QFileSystemModel(parent), mRefuses(std::move(refuses))
{
    QDir::Filters filter = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System;
    if (showHidden)
        filter |= QDir::Hidden;
    setFilter(filter);
    setReadOnly(true);
    setResolveSymlinks(false);
}

bool ChooserModel::Refused(const QModelIndex &index) const
{
    if (!index.isValid() || !mRefuses)
        return false;
    const QString path = filePath(index);
    auto found = mRefused.constFind(path);
    if (found != mRefused.constEnd())
        return *found;
    bool refused = false;
    Guard::Run([&] { refused = mRefuses(path); });
    mRefused.insert(path, refused);
    return refused;
}

Qt::ItemFlags ChooserModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QFileSystemModel::flags(index) & ~(Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
    if (Refused(index))
        f &= ~Qt::ItemIsSelectable;
    return f;
}

QVariant ChooserModel::data(const QModelIndex &index, int role) const
{
    if (role == Qt::ForegroundRole && Refused(index))
        return QPalette().brush(QPalette::Disabled, QPalette::Text);
    return QFileSystemModel::data(index, role);
}

NavigationSheet::NavigationSheet(QWidget *parent, const Setup &setup, ChooserModel::Filter refuses,
                                 Finished finished)
    : QDialog(parent), mSetup(setup), mFinished(std::move(finished))
{
    setWindowTitle(setup.Title);
    resize(kWidth, kHeight);
    auto *layout = new QVBoxLayout(this);
    if (!setup.Message.isEmpty()) {
        auto *prompt = new QLabel(setup.Message, this);
        prompt->setWordWrap(true);
        layout->addWidget(prompt);
    }

    mModel = new ChooserModel(std::move(refuses), setup.ShowHidden, this);
    mModel->setRootPath(QDir::rootPath());
    mTree = new QTreeView(this);
    mTree->setModel(mModel);
    mTree->setRootIndex(mModel->index(QDir::rootPath()));
    mTree->setSelectionMode(setup.Multiple ? QAbstractItemView::ExtendedSelection
                                           : QAbstractItemView::SingleSelection);
    mTree->setSelectionBehavior(QAbstractItemView::SelectRows);
    mTree->setSortingEnabled(true);
    mTree->sortByColumn(0, Qt::AscendingOrder);
    mTree->header()->resizeSection(0, kNameColumnWidth);
    layout->addWidget(mTree);

    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QDialogButtonBox::Cancel);
    mAction = buttons->addButton(setup.ActionLabel.isEmpty() ? tr("Choose") : setup.ActionLabel,
                                 QDialogButtonBox::AcceptRole);
    mAction->setDefault(true);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, [this] { choose(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(mTree->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { updateActionButton(); });
    // A double-click on a file chooses it; on a folder it opens the folder.
    connect(mTree, &QAbstractItemView::activated, this, [this](const QModelIndex &index) {
        if (!mModel->isDir(index) && !mModel->Refused(index))
            choose();
    });
    connect(this, &QDialog::finished, this, [this](int code) {
        if (code == QDialog::Rejected && mFinished) {
            Finished done = std::exchange(mFinished, nullptr);
            Guard::Run([&] { done(std::nullopt); });
        }
    });

    // The tree is read in the background: the start folder is opened and
    // scrolled to as each folder on its way arrives.
    mStart = QDir::cleanPath(setup.StartFolder.isEmpty() ? QDir::homePath() : setup.StartFolder);
    connect(mModel, &QFileSystemModel::directoryLoaded, this, [this](const QString &path) { showStart(path); });
    showStart(QString());
    updateActionButton();
}

void NavigationSheet::showStart(const QString &loaded)
{
    if (mStartShown)
        return;
    const QModelIndex start = mModel->index(mStart);
    if (!start.isValid())
        return;
    mTree->expand(start);
    mTree->scrollTo(start, QAbstractItemView::PositionAtTop);
    mTree->selectionModel()->setCurrentIndex(start, QItemSelectionModel::NoUpdate);
    mStartShown = QDir::cleanPath(loaded) == mStart;
}

void NavigationSheet::updateActionButton()
{
    mAction->setEnabled(mTree->selectionModel()->hasSelection());
}

// The link itself when aliases are not resolved, else the item it leads to.
FolderItemRef NavigationSheet::itemAt(const QModelIndex &index) const
{
    const QString path = mModel->filePath(index);
    const QFileInfo info(path);
    if (mSetup.ResolveAliases && info.isSymLink() && info.exists())
        return FolderItem::FromPath(info.canonicalFilePath());
    return FolderItem::FromPath(path);
}

void NavigationSheet::choose()
{
    std::vector<FolderItemRef> chosen;
    for (const QModelIndex &index : mTree->selectionModel()->selectedRows(0))
        if (!mModel->Refused(index))
            chosen.push_back(itemAt(index));
    if (chosen.empty())
        return;
    Finished done = std::exchange(mFinished, nullptr);
    accept();
    if (done)
        Guard::Run([&] { done(std::move(chosen)); });
}
