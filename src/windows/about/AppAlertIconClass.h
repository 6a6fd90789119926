#pragma once

#include "platform/ui/Canvas.h"

#include <memory>

class ApplicationServices;

// A canvas that paints the application's icon at its top-left corner, at the
// icon's own size, through the icon's mask. The icon is the application's,
// asked for at each paint.
class AppAlertIconClass : public Canvas {
public:
    AppAlertIconClass(ControlHolder holder, std::weak_ptr<ApplicationServices> application);

protected:
    void Paint(Graphics &g) override;

private:
    std::weak_ptr<ApplicationServices> mApplication;
};
