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

}

std::vector<ChooserPlaces::Place> ChooserPlaces::Current()
{
    const QString home = QDir::cleanPath(SpecialFolder::Home());
    std::vector<Place> places{
        {QStandardPaths::displayName(QStandardPaths::HomeLocation), home, QStyle::SP_DirHomeIcon}};
    const struct {
        const char *key;
        QStandardPaths::StandardLocation location;   // for its name in the user's language
        QStyle::StandardPixmap icon;
    } folders[] = {{"DESKTOP", QStandardPaths::DesktopLocation, QStyle::SP_DesktopIcon},
                   {"DOCUMENTS", QStandardPaths::DocumentsLocation, QStyle::SP_DirIcon}};
    for (const auto &folder : folders) {
        const QString path = QDir::cleanPath(SpecialFolder::UserDirectory(QLatin1String(folder.key)));
        if (!path.isEmpty() && path != home && QFileInfo(path).isDir())
            places.push_back({QStandardPaths::displayName(folder.location), path, folder.icon});
    }
    places.push_back({QObject::tr("File System"), QDir::rootPath(), QStyle::SP_DriveHDIcon});
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        const QString mountPoint = volume.rootPath();
        if (!volume.isValid() || !volume.isReady() || !isUserVolume(mountPoint + QLatin1Char('/')))
            continue;
        // Its label, else the last part of where it is mounted (the whole path
        // is the row's tooltip).
        const QString label = volume.name();
        places.push_back(
            {label.isEmpty() ? QFileInfo(mountPoint).fileName() : label, mountPoint, QStyle::SP_DriveHDIcon});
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
        auto *row = new QListWidgetItem(style()->standardIcon(place.Icon), place.Name, this);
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
