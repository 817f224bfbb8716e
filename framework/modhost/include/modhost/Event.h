#pragma once

#include <string>

// One queued event. Posting operations take the fields in the order sender,
// target, command, argument.
struct Event {
    std::wstring target;
    std::wstring command;
    std::wstring argument;
    std::wstring sender;
};
