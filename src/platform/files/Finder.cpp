#include "platform/files/Finder.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>

namespace {
Finder::Handler &handler_()
{
    static Finder::Handler h;
    return h;
}

constexpr int kRevealTimeoutMs = 3000;

bool showItems(const QString &path)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call =
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
                                       QStringLiteral("/org/freedesktop/FileManager1"),
                                       QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)} << QString();
    const QDBusMessage reply = bus.call(call, QDBus::Block, kRevealTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage;
}
}

bool Finder::Activate()
{
    if (handler_())
        return handler_()(Request::Activate, QString());
    return true;
}

bool Finder::Open(const QString &path)
{
    if (handler_())
        return handler_()(Request::Open, path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool Finder::Reveal(const QString &path)
{
    if (handler_())
        return handler_()(Request::Reveal, path);
    if (showItems(path))
        return true;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

void Finder::SetHandlerForTesting(Handler handler)
{
    handler_() = std::move(handler);
}
