#pragma once

#include <actionhub/ActionhubExport.h>

#include <string>

// The root command class. The event loop drives command objects only through
// these operations, in this slot order. Command objects are disposed of only
// through release(): the destructor is protected and not virtual on purpose.
class ACTIONHUB_EXPORT Actionhub {
public:
    virtual void Init() = 0;
    // Before the object is replaced or dropped, and before a repeated "init".
    virtual void term() = 0;
    // Deletes the object.
    virtual void release() = 0;
    virtual void loadWebUI() = 0;
    virtual void Action(const std::string& method, const std::string& argument, bool pending) = 0;
    // Around a suspending function call of the loop.
    virtual void interrupt() = 0;
    virtual void resume() = 0;
    virtual const std::string& getName();

protected:
    Actionhub() = default;
    Actionhub(const Actionhub&) = default;
    Actionhub& operator=(const Actionhub&) = default;
    ~Actionhub() = default;

    std::string name;
};
