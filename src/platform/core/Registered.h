#pragma once

// The one object of its kind that registers itself while it exists (the
// application object, the main window), for the code that cannot be handed
// it: Current is nil while none is registered. Everything else takes its
// object in its constructor.
template <class T>
class Registered {
public:
    static T *Current() { return sCurrent; }
    // Registers the object; nil when it goes.
    static void SetCurrent(T *object) { sCurrent = object; }
    // The registered object seen through one of its interfaces; nil when
    // none is registered or it lacks that interface.
    template <class Interface>
    static Interface *CurrentAs()
    {
        return dynamic_cast<Interface *>(sCurrent);
    }

protected:
    ~Registered() = default;

private:
    static inline T *sCurrent = nullptr;
};
