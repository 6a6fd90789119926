#include "platform/ui/ChooserPlaces.h"

#include "platform/core/Guard.h"
#include "platform/files/SpecialFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QStyle>

namespace {
constexpr int kWidth = 150;

// Volumes the user mounted or the desktop mounted for the user; the system's
// own mounts (/proc, /sys, /run, /boot, ...) are no places to choose items in.
bool isUserVolume(const QString &mountPoint)
{
    for (const char *prefix : {"/media/", "/mnt/", "/run/media/"})
        if (mountPoint.startsWith(QLatin1String(prefix)))
            return true;
    return false;
}

QIcon iconFor(const QStyle *style, const QString &path)
{
    if (path == QDir::homePath())
        return style->standardIcon(QStyle::SP_DirHomeIcon);
    if (path == SpecialFolder::UserDirectory(QStringLiteral("DESKTOP")))
        return style->standardIcon(QStyle::SP_DesktopIcon);
    if (path == QDir::rootPath() || isUserVolume(path + QLatin1Char('/')))
        return style->standardIcon(QStyle::SP_DriveHDIcon);
    return style->standardIcon(QStyle::SP_DirIcon);
}
}

std::vector<ChooserPlaces::Place> ChooserPlaces::Current()
{
    const QString home = QDir::cleanPath(QDir::homePath());
    std::vector<Place> places{{QStandardPaths::displayName(QStandardPaths::HomeLocation), home}};
    const struct {
        const char *key;
        QStandardPaths::StandardLocation location;   // for its name in the user's language
    } folders[] = {{"DESKTOP", QStandardPaths::DesktopLocation}, {"DOCUMENTS", QStandardPaths::DocumentsLocation}};
    for (const auto &folder : folders) {
        const QString path = QDir::cleanPath(SpecialFolder::UserDirectory(QLatin1String(folder.key)));
        if (!path.isEmpty() && path != home && QFileInfo(path).isDir())
            places.push_back({QStandardPaths::displayName(folder.location), path});
    }
    places.push_back({QObject::tr("File System"), QDir::rootPath()});
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        const QString mountPoint = volume.rootPath();
        if (!volume.isValid() || !volume.isReady() || !isUserVolume(mountPoint + QLatin1Char('/')))
            continue;
        // Its label, else the last part of where it is mounted (the whole path
        // is the row's tooltip).
        const QString label = volume.name();
        places.push_back({label.isEmpty() ? QFileInfo(mountPoint).fileName() : label, mountPoint});
    }
    return places;
}

ChooserPlaces::ChooserPlaces(QWidget *parent, std::function<void(const QString &)> chosen)
    : QListWidget(parent), mChosen(std::move(chosen))
{
    setFixedWidth(kWidth);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Long names are shortened in their middle rather than scrolled to.
    setTextElideMode(Qt::ElideMiddle);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (const Place &place : Current()) {
        auto *row = new QListWidgetItem(iconFor(style(), place.Path), place.Name, this);
        row->setData(Qt::UserRole, place.Path);
        row->setToolTip(place.Path);
    }
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        if (mChosen)
            Guard::Run([&] { mChosen(item->data(Qt::UserRole).toString()); });
    });
}

QString ChooserPlaces::FolderAt(int row) const
{
    const QListWidgetItem *place = item(row);
    return place ? place->data(Qt::UserRole).toString() : QString();
}
