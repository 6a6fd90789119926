#include "platform/ui/NavigationSheet.h"

#include "platform/core/Guard.h"
#include "platform/files/SpecialFolder.h"
#include "platform/graphics/Screen.h"
#include "platform/ui/Window.h"
#include "platform/ui/ChooserPlaces.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr int kWidth = 760;
constexpr int kHeight = 480;
constexpr int kNameColumnWidth = 300;
// The borders a window manager draws around a dialog, at most.
constexpr int kBorder = 6;

// Its designed size, made smaller where the available area of the screen
// that holds its parent window has less room for it with a title bar and
// borders (a small screen, a larger scale).
QSize sizeFor(const QWidget *parent)
{
    const QPoint centre = parent ? parent->window()->geometry().center() : QPoint();
    Screen holding = Screen::At(0);
    for (int i = 0; i < Screen::Count(); ++i) {
        const Screen s = Screen::At(i);
        if (QRect(s.Left, s.Top, s.Width, s.Height).contains(centre)) {
            holding = s;
            break;
        }
    }
    const QMargins frame(kBorder, Window::kGuessedTitleBar, kBorder, kBorder);
    return QSize(std::min(kWidth, holding.AvailableWidth - frame.left() - frame.right()),
                 std::min(kHeight, holding.AvailableHeight - frame.top() - frame.bottom()));
}

QString &lastFolder()
{
    static QString folder;
    return folder;
}

// The path field keeps Return to itself: it goes to the typed folder instead of
// pressing the dialog's default button.
class PathField : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        QLineEdit::keyPressEvent(event);
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            event->accept();
    }
};
}

ChooserModel::ChooserModel(Filter refuses, bool showHidden, QObject *parent)
    : QFileSystemModel(parent), mRefuses(std::move(refuses))
{
    SetShowHidden(showHidden);
    setReadOnly(true);
    setResolveSymlinks(false);
}

void ChooserModel::SetShowHidden(bool show)
{
    QDir::Filters filter = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System;
    if (show)
        filter |= QDir::Hidden;
    setFilter(filter);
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
    if (role == Qt::DisplayRole && index.column() == kSizeColumn)
        return SizeText(fileInfo(index));
    return QFileSystemModel::data(index, role);
}

QString ChooserModel::SizeText(const QFileInfo &item)
{
    // A link is shown as itself, with no size (that of the item it leads to
    // would be told as the link's); a pipe, a socket or a device has none.
    if (item.isSymLink() || !item.isFile())
        return QString();
    const qint64 bytes = item.size();
    const QLocale locale = QLocale::system();
    if (bytes < 1024)
        return bytes == 1 ? QStringLiteral("1 byte") : QStringLiteral("%1 bytes").arg(locale.toString(bytes));
    return locale.formattedDataSize(bytes);
}

NavigationSheet::NavigationSheet(QWidget *parent, const Setup &setup, ChooserModel::Filter refuses, Finished finished)
    : QDialog(parent), mSetup(setup), mFinished(std::move(finished))
{
    setWindowTitle(setup.Title);
    resize(sizeFor(parent));
    auto *layout = new QVBoxLayout(this);
    if (!setup.Message.isEmpty()) {
        auto *prompt = new QLabel(setup.Message, this);
        prompt->setWordWrap(true);
        layout->addWidget(prompt);
    }

    layOutHeader(layout);

    mModel = new ChooserModel(std::move(refuses), setup.ShowHidden, this);
    mModel->setRootPath(QDir::rootPath());
    mTree = new QTreeView(this);
    mTree->setModel(mModel);
    mTree->setSelectionMode(setup.Multiple ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    mTree->setSelectionBehavior(QAbstractItemView::SelectRows);
    mTree->setSortingEnabled(true);
    mTree->sortByColumn(0, Qt::AscendingOrder);
    mTree->header()->resizeSection(0, kNameColumnWidth);
    auto *body = new QHBoxLayout;
    body->addWidget(new ChooserPlaces(this, [this](const QString &folder) { GoTo(folder); }));
    body->addWidget(mTree, 1);
    layout->addLayout(body, 1);

    auto *footer = new QHBoxLayout;
    mShowHidden = new QCheckBox(tr("Show hidden items"), this);
    mShowHidden->setToolTip(tr("List the items whose names begin with \".\" (Ctrl+H)"));
    mShowHidden->setChecked(setup.ShowHidden);
    connect(mShowHidden, &QCheckBox::toggled, this, [this](bool show) { mModel->SetShowHidden(show); });
    auto *toggle = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_H), this);
    connect(toggle, &QShortcut::activated, mShowHidden, &QCheckBox::toggle);
    footer->addWidget(mShowHidden);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QDialogButtonBox::Cancel);
    mAction = buttons->addButton(setup.ActionLabel.isEmpty() ? tr("Choose") : setup.ActionLabel,
                                 QDialogButtonBox::AcceptRole);
    mAction->setDefault(true);
    footer->addWidget(buttons, 1);
    layout->addLayout(footer);

    connect(buttons, &QDialogButtonBox::accepted, this, [this] { choose(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(mTree->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { updateActionButton(); });
    // A double-click on a file chooses it; on a folder it goes into the folder,
    // as in a file manager (the arrow beside a folder opens it in place). Enter
    // chooses the selection, through the default button.
    mTree->setExpandsOnDoubleClick(false);
    connect(mTree, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (mModel->isDir(index))
            GoTo(mModel->filePath(index));
        else if (!mModel->Refused(index))
            choose();
    });
    connect(this, &QDialog::finished, this, [this](int code) {
        if (code == QDialog::Rejected && mFinished) {
            Finished done = std::exchange(mFinished, nullptr);
            Guard::Run([&] { done(std::nullopt); });
        }
    });

    QString start = setup.StartFolder;
    if (start.isEmpty() || !QFileInfo(start).isDir())
        start = QFileInfo(lastFolder()).isDir() ? lastFolder() : QDir::cleanPath(SpecialFolder::Home());
    if (!GoTo(start))
        GoTo(QDir::rootPath());
    // The keys go to the list first, as in a file manager; the path field is a
    // click or a Tab away.
    mTree->setFocus();
}

void NavigationSheet::layOutHeader(QLayout *layout)
{
    auto *row = new QHBoxLayout;
    auto *up = new QToolButton(this);
    up->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
    up->setToolTip(tr("Enclosing folder"));
    connect(up, &QToolButton::clicked, this, [this] { GoTo(QFileInfo(mFolder).absolutePath()); });
    row->addWidget(up);
    mPathField = new PathField(this);
    mPathField->setToolTip(tr("The folder shown; type another and press Enter to go there"));
    connect(mPathField, &QLineEdit::returnPressed, this, [this] {
        if (!GoTo(mPathField->text()))
            mPathField->selectAll();
    });
    row->addWidget(mPathField, 1);
    layout->addItem(row);
}

bool NavigationSheet::GoTo(const QString &typed)
{
    QString path = typed.trimmed();
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/")))
        path = QDir::cleanPath(SpecialFolder::Home()) + path.mid(1);
    else if (!path.isEmpty() && QDir::isRelativePath(path) && !mFolder.isEmpty())
        path = QDir(mFolder).filePath(path);   // a name typed is one in the folder shown
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isDir())
        return false;
    mFolder = QDir::cleanPath(info.absoluteFilePath());
    mTree->selectionModel()->clearSelection();
    mTree->setRootIndex(mModel->index(mFolder));
    mTree->scrollToTop();
    mPathField->setText(mFolder);
    updateActionButton();
    return true;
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
    lastFolder() = mFolder;
    Finished done = std::exchange(mFinished, nullptr);
    accept();
    if (done)
        Guard::Run([&] { done(std::move(chosen)); });
}
