#include "FolderTestSupport.h"

#include "ExpectedMessages.h"
#include "folders/FoldersManagement.h"
#include "platform/ui/Beep.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <string_view>
#include <sys/stat.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {
// Each folder below the open `folder`, and the folders in them, is made the
// owner's to read, write and enter again. A link is never followed: the
// tests plant links to folders they did not make (some to the system's), and
// a change made through one would change that folder for every user of the
// machine. Each entry is changed relative to the folder that holds it, so no
// link on the way to it is followed either. Takes the descriptor and closes it.
void openFoldersAgain(int folder)
{
    DIR *entries = ::fdopendir(folder);
    if (!entries) {
        ::close(folder);
        return;
    }
    while (const dirent *entry = ::readdir(entries)) {
        const std::string_view name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        struct stat look {};
        if (::fstatat(folder, entry->d_name, &look, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(look.st_mode))
            continue;
        ::fchmodat(folder, entry->d_name, S_IRWXU, 0);
        const int inner = ::openat(folder, entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (inner >= 0)
            openFoldersAgain(inner);
    }
    ::closedir(entries);
}
}

void FolderFixture::SetUp()
{
    ASSERT_TRUE(mDir.isValid());
    MainWindowServices::SetCurrent(&mWindow);
    // The window shows what it is told as a message; Return answers the
    // default button, which is Cancel for a question.
    mWindow.Told = [this](const FolderReport &report) {
        const auto onReturn = report.Asks() ? MessageDialog::Answer::Cancel : MessageDialog::Answer::Action;
        mDialogs.push_back({report.Message(), report.Explanation(), report.ActionCaption(), report.Asks(),
                            report.CancelCaption(), onReturn});
        return (mAnswerWithReturn ? onReturn : mAnswer) == MessageDialog::Answer::Action;
    };
    mWindow.ToldFailure = [this](const QString &text) {
        mDialogs.push_back({text, QString(), QStringLiteral("OK"), false, QString(), MessageDialog::Answer::Action});
    };
    MessageDialog::SetResponderForTesting([this](const MessageDialog &d) {
        mDialogs.push_back({d.Message, d.Explanation, d.ActionButton.Caption, d.CancelButton.Visible,
                            d.CancelButton.Caption, d.DefaultAnswer()});
        return mAnswerWithReturn ? d.DefaultAnswer() : mAnswer;
    });
    Beep::SetHandlerForTesting([this] { ++mBeeps; });
}

void FolderFixture::TearDown()
{
    for (const QString &relative : mFlagged)
        ClearInodeFlags(relative);
    MessageDialog::SetResponderForTesting({});
    Beep::SetHandlerForTesting({});
    MainWindowServices::SetCurrent(nullptr);
    // Folders made unwritable by a test must be removable again.
    const int top = ::open(QFile::encodeName(mDir.path()).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (top >= 0)
        openFoldersAgain(top);
}

QString FolderFixture::Path(const QString &relative) const
{
    return relative.isEmpty() ? mDir.path() : mDir.path() + QLatin1Char('/') + relative;
}

FolderItemRef FolderFixture::Item(const QString &relative) const
{
    return FolderItem::FromPath(Path(relative));
}

FolderItemRef FolderFixture::MakeFile(const QString &relative, const QByteArray &content)
{
    QFile f(Path(relative));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << relative.toStdString();
    f.write(content);
    return Item(relative);
}

FolderItemRef FolderFixture::MakeFolder(const QString &relative)
{
    EXPECT_TRUE(QDir().mkpath(Path(relative)));
    return Item(relative);
}

namespace {
bool changeFlags(const QString &path, int add, int remove, QString *why)
{
    // Never through a link: a test may have put one where the flagged item was.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (why)
            *why = QStringLiteral("cannot open: ") + QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = (flags | add) & ~remove;
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    if (!ok && why)
        *why = QStringLiteral("FS_IOC_SETFLAGS refused: ") + QString::fromLocal8Bit(std::strerror(errno));
    ::close(fd);
    return ok;
}
}

bool FolderFixture::SetInodeFlags(const QString &relative, int flags, QString *why)
{
    if (!changeFlags(Path(relative), flags, 0, why))
        return false;
    mFlagged.push_back(relative);
    return true;
}

void FolderFixture::ClearInodeFlags(const QString &relative)
{
    changeFlags(Path(relative), 0, FS_IMMUTABLE_FL | FS_APPEND_FL, nullptr);
}

void FolderFixture::RequireFlag(const QString &relative, int flags)
{
    QString why;
    if (!SetInodeFlags(relative, flags, &why))
        GTEST_SKIP() << "cannot set the inode flag here (needs CAP_LINUX_IMMUTABLE and ext4/xfs/btrfs): "
                     << why.toStdString();
}

void FolderFixture::ExpectMessageShown(FolderResult code, const QString &name, FolderContext context)
{
    const FolderReport report(code, name, context);
    EXPECT_EQ(report.Message(), ExpectedText(code, false, name)) << "code " << CodeOf(code);
    EXPECT_EQ(report.Explanation(), ExpectedText(code, true, name)) << "code " << CodeOf(code);
}
