#pragma once

#include <memory>

// Hands out links to an object that their holders do not own and may outlive:
// a window can outlive the application object that made it, at the end of the
// process or in a test. A link reads nil from the moment the lifeline is cut,
// which the object's most derived destructor does first, before any of its
// parts goes; a holder locks the link for each use and never keeps what it
// locked.
class Lifeline {
public:
    Lifeline() = default;
    ~Lifeline() { Cut(); }
    Lifeline(const Lifeline &) = delete;
    Lifeline &operator=(const Lifeline &) = delete;

    // A link to the object (or to one of its interfaces); an empty link for
    // nil and once the lifeline is cut.
    template <class T>
    std::weak_ptr<T> Link(T *object) const
    {
        if (!object || !mAlive)
            return {};
        return std::shared_ptr<T>(mAlive, object);
    }
    // Every link handed out reads nil from now on.
    void Cut() { mAlive.reset(); }

private:
    std::shared_ptr<const bool> mAlive = std::make_shared<const bool>(true);
};
