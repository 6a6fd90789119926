#include "platform/ui/Runtime.h"

#include "platform/threads/BackgroundPool.h"
#include "platform/ui/DeferredIconStyle.h"
#include "platform/ui/FontConfigAhead.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QStandardPaths>
#include <QtGlobal>
#include <utility>
#include <vector>

namespace {
Runtime *gRuntime = nullptr;

QStringList systemIconFolders()
{
    QStringList folders;
    folders << QDir::homePath() + QStringLiteral("/.icons");
    for (const QString &data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        folders << data + QStringLiteral("/icons");
    folders << QStringLiteral("/usr/share/icons");
    return folders;
}

// Qt's messages while its GUI starts, held back until it has started; a
// fatal one then goes to the caller's handler with the first of them, which
// tells why (Qt's last words only advise reinstalling).
class StartMessages {
public:
    explicit StartMessages(std::function<void(const QString &)> cannotStart) : mCannotStart(std::move(cannotStart))
    {
        if (!mCannotStart)
            return;
        gHeld = this;
        mPrevious = qInstallMessageHandler(&StartMessages::take);
    }
    ~StartMessages()
    {
        if (!mCannotStart)
            return;
        qInstallMessageHandler(mPrevious);
        gHeld = nullptr;
        for (const Held &m : mHeld) {
            const QMessageLogContext context(m.file, m.line, m.function, m.category);
            if (mPrevious)
                mPrevious(m.type, context, m.text);
            else
                qt_message_output(m.type, context, m.text);
        }
    }
    StartMessages(const StartMessages &) = delete;
    StartMessages &operator=(const StartMessages &) = delete;

private:
    struct Held {
        QtMsgType type;
        const char *file;
        int line;
        const char *function;
        const char *category;
        QString text;
    };

    static void take(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        StartMessages &self = *gHeld;
        if (type != QtFatalMsg) {
            self.mHeld.push_back({type, context.file, context.line, context.function, context.category, text});
            return;
        }
        self.mCannotStart(self.mHeld.empty() ? text.section(QLatin1Char('.'), 0, 0) : self.mHeld.front().text);
    }

    static inline StartMessages *gHeld = nullptr;
    std::function<void(const QString &)> mCannotStart;
    QtMessageHandler mPrevious = nullptr;
    std::vector<Held> mHeld;
};

bool themeExists(const QStringList &searchPaths, const QString &theme)
{
    for (const QString &dir : searchPaths)
        if (QFileInfo::exists(dir + QLatin1Char('/') + theme + QStringLiteral("/index.theme")))
            return true;
    return false;
}
}

Runtime::Runtime(int &argc, char **argv, std::function<void(const QString &reason)> cannotStart)
    : mFontConfig(std::make_unique<FontConfigAhead>())
{
    QCoreApplication::setApplicationName(QStringLiteral("Shadebox"));
    QCoreApplication::setApplicationVersion(QStringLiteral(SHADEBOX_VERSION));
    // The installed desktop entry's name: the desktop matches the windows to its
    // launcher and icon by it (Wayland's application id, startup notification).
    QGuiApplication::setDesktopFileName(QStringLiteral("com.tessary.Shadebox"));
    {
        const StartMessages held(std::move(cannotStart));
        mQt = std::make_unique<QApplication>(argc, argv);
    }
    QApplication::setQuitOnLastWindowClosed(false);
    // The style Qt chose (the desktop's, or the one asked for with -style or
    // QT_STYLE_OVERRIDE), with the overflow arrows read when first shown.
    QApplication::setStyle(new DeferredIconStyle(QApplication::style()));
    ConfigureIconTheme();
    gRuntime = this;
}

// The background jobs hand their results to the GUI thread: they end first.
Runtime::~Runtime()
{
    BackgroundPool::WaitForAll();
    gRuntime = nullptr;
}

void Runtime::AwaitFontConfig()
{
    if (gRuntime)
        gRuntime->mFontConfig->Wait();
}

void Runtime::ConfigureIconTheme()
{
    QStringList paths = QIcon::themeSearchPaths();
    for (const QString &dir : systemIconFolders())
        if (!paths.contains(dir) && QFileInfo(dir).isDir())
            paths << dir;
    QIcon::setThemeSearchPaths(paths);

    const QString current = QIcon::themeName();
    if (current.isEmpty() || current == QStringLiteral("hicolor") || !themeExists(paths, current)) {
        const QString adwaita = QStringLiteral("Adwaita");
        QIcon::setThemeName(themeExists(paths, adwaita) ? adwaita : QStringLiteral("hicolor"));
    }
    QIcon::setFallbackThemeName(QStringLiteral("hicolor"));
}
