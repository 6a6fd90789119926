#pragma once

#include "platform/core/Dictionary.h"
#include "platform/core/Exceptions.h"

#include <QString>
#include <cstdint>

// The main window's saved state: its frame, its item count and the view
// container's dictionary, stored under "kWindowSet" of the data file. Loading
// also converts the older layout, in which the icon view's dictionary stood
// beside the container ("kObjectCanvas" at this level).
class WindowSet {
public:
    // Fields keep the values of a new record; with a dictionary, LoadDictWinSet.
    explicit WindowSet(const DictionaryRef &d = nullptr);

    QString Password;   // always stored empty
    std::int32_t Top = 0;
    std::int32_t Left = 0;
    std::int32_t Width = 500;
    bool ShowInfo = false;                      // always stored False
    DictionaryRef ObjectsContainerDictionary;   // shared, never copied
    std::int32_t HowManyObjects = 0;
    std::int32_t Height = 500;

    // The stored form; "kPosition" and "kDimension" are new on every call.
    DictionaryRef toDictionary() const;
    // A missing part of the frame is reported to HandleError as "Invalid Window
    // Settings" (number 1) and skipped; a part of the wrong kind raises.
    void LoadDictWinSet(const DictionaryRef &d);
    // Above 0: nothing. Otherwise raises StoredRecordError for the application to
    // show: below 0 the message, after which the program quits; 0 the last-resort
    // alert for the kind of failure.
    void HandleError(const RuntimeException &e);
};
