#pragma once

#include <QProxyStyle>

// The desktop's own style, but for the few standard icons Qt's widgets ask for
// as they are made and seldom show (the menu bar's and tool bar's overflow
// arrows): those are read from their files only when first drawn or measured.
// Reading one of them looks its format up among all the image plug-ins, which
// loads every one of them; at the launch that is time spent before anything is
// on the screen, for a picture that a wide enough window never shows.
class DeferredIconStyle : public QProxyStyle {
public:
    // Takes the style over, as QProxyStyle does.
    explicit DeferredIconStyle(QStyle *style);

    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
};
