#include "platform/ui/System.h"

#include <QDesktopServices>
#include <QUrl>

namespace {
std::function<void(const QString &)> &handler_()
{
    static std::function<void(const QString &)> h;
    return h;
}
}

void System::ShowURL(const QString &url)
{
    if (handler_()) {
        handler_()(url);
        return;
    }
    QDesktopServices::openUrl(QUrl(url));
}

void System::SetShowURLHandlerForTesting(std::function<void(const QString &)> handler)
{
    handler_() = std::move(handler);
}
