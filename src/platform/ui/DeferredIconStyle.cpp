#include "platform/ui/DeferredIconStyle.h"

#include <QIconEngine>
#include <QPainter>
#include <QPointer>

#include <functional>
#include <optional>

namespace {
// An icon that asks for the real one the first time anything of it is needed.
class DeferredIconEngine : public QIconEngine {
public:
    explicit DeferredIconEngine(std::function<QIcon()> make) : mMake(std::move(make)) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return icon().pixmap(size, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    // Not read yet, the icon counts as there: its files come with Qt.
    bool isNull() override { return mIcon && mIcon->isNull(); }
    QString key() const override { return QStringLiteral("DeferredIconEngine"); }
    QIconEngine *clone() const override
    {
        auto *copy = new DeferredIconEngine(mMake);
        copy->mIcon = mIcon;
        return copy;
    }

private:
    const QIcon &icon()
    {
        if (!mIcon)
            mIcon = mMake();
        return *mIcon;
    }

    std::function<QIcon()> mMake;
    std::optional<QIcon> mIcon;
};

bool deferred(QStyle::StandardPixmap icon)
{
    return icon == QStyle::SP_ToolBarHorizontalExtensionButton || icon == QStyle::SP_ToolBarVerticalExtensionButton;
}
}

DeferredIconStyle::DeferredIconStyle(QStyle *style) : QProxyStyle(style) {}

QIcon DeferredIconStyle::standardIcon(StandardPixmap icon, const QStyleOption *option, const QWidget *widget) const
{
    // An option lives only as long as this call: an icon asked for with one is
    // read now.
    if (!deferred(icon) || option)
        return QProxyStyle::standardIcon(icon, option, widget);
    // The widget may be gone by the time the icon is first drawn: it is passed
    // on only while it lives.
    const QPointer<QWidget> asker(const_cast<QWidget *>(widget));
    const QPointer<QStyle> base(baseStyle());
    return QIcon(new DeferredIconEngine(
        [base, icon, asker] { return base ? base->standardIcon(icon, nullptr, asker.data()) : QIcon(); }));
}
