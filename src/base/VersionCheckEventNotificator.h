#pragma once

#include <QString>
#include <functional>

// Hands the outcome of an update check to a window that started it and shows
// the result itself. The check sets Error (0 when a newer version was found,
// else the result code) and then fires "UpdateAvailable" or "Error". A window
// derives from it and overrides EventFired, or gives it a handler.
class VersionCheckEventNotificator {
public:
    virtual ~VersionCheckEventNotificator() = default;

    int Error = 0;

    // Raises EventFired with the text.
    void FireEvent(const QString &text);

    void SetEventHandler(std::function<void(const QString &)> handler) { mHandler = std::move(handler); }

protected:
    // Runs the handler, when there is one.
    virtual void EventFired(const QString &text);

private:
    std::function<void(const QString &)> mHandler;
};
