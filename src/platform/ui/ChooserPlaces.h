#pragma once

#include <QListWidget>
#include <QStyle>
#include <QString>
#include <functional>
#include <vector>

// The places beside the navigation dialog's list, as a file manager's side bar
// offers them: the home folder, the desktop and documents folders (where they
// exist apart from the home folder), the file system's root and the volumes
// mounted for the user (below /media, /mnt and /run/media). A click on one
// reports its folder.
class ChooserPlaces : public QListWidget {
public:
    ChooserPlaces(QWidget *parent, std::function<void(const QString &folder)> chosen);

    // The folder of the row, empty outside the list.
    QString FolderAt(int row) const;

private:
    struct Place {
        QString Name;
        QString Path;
        QStyle::StandardPixmap Icon;
    };

    // The places of this moment, in the order listed.
    static std::vector<Place> Current();

    std::function<void(const QString &)> mChosen;
};
