#pragma once

#include "platform/Object.h"

#include <QString>
#include <memory>

class QWidget;

// A top-level window of the program. The Qt widget behind it stays inside the
// platform layer; the program's windows derive from this class and receive the
// window's events through its virtual functions.
class Window : public Object {
public:
    Window();
    ~Window() override;
    Window(const Window &) = delete;
    Window &operator=(const Window &) = delete;

    QString Title() const;
    void SetTitle(const QString &title);
    void Show();
    void Hide();
    bool Visible() const;

    // The widget for the platform layer's own use (dialog parents, painting).
    QWidget *Widget() const;

private:
    std::unique_ptr<QWidget> mWidget;
};
