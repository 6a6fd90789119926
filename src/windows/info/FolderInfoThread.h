#pragma once

#include "platform/threads/Thread.h"
#include "windows/info/InfoWindow.h"

#include <memory>

// Runs one request of the information window: waits for the window's
// Processing lock, asking the running computation to stop while it waits, and
// then computes, unless a newer request has come meanwhile: the newest request
// is the one computed. The lock is left on every way out.
class FolderInfoThread : public Thread {
public:
    FolderInfoThread(std::shared_ptr<InfoWindow> win, InfoRequest request);

    std::shared_ptr<InfoWindow> mInfoWin;
    InfoRequest mRequest;

protected:
    void Event_Run() override;
};
