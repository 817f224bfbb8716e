#pragma once

#include <basekit/BasekitExport.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

// The LockerBox: a process-wide table in which one thread deposits an object
// under a fresh id, so that the id, written into the text of an event, carries
// the object to the event's receiver.

struct LockerBoxItem {
    // Separately allocated holder of the object; whoever takes the item out
    // frees it.
    std::shared_ptr<void>* holder = nullptr;
    // Written-out type of the object, e.g. "std::wstring" or
    // "std::vector<std::wstring>".
    std::wstring typeName;
};

using LockerBoxMap = std::map<std::uint64_t, LockerBoxItem>;

// The one map of the process (the same pointer on every call). Hold
// getLockerBoxMutex() while touching it; depositLockerBox and takeLockerBox
// do so.
BASEKIT_EXPORT LockerBoxMap* getLockerBox();
BASEKIT_EXPORT std::mutex& getLockerBoxMutex();

// A new box id: 1048576 first, then one more on every call, from any thread.
BASEKIT_EXPORT std::uint64_t getNewLockerBox();

// Deposits the object under a new id and returns the id.
template <typename T>
std::uint64_t depositLockerBox(std::shared_ptr<T> object, const std::wstring& typeName)
{
    auto holder = std::make_unique<std::shared_ptr<void>>(std::move(object));
    const std::uint64_t id = getNewLockerBox();
    std::lock_guard<std::mutex> lock(getLockerBoxMutex());
    (*getLockerBox())[id] = LockerBoxItem{holder.release(), typeName};
    return id;
}

// Takes the object out when the id holds an item of exactly the given type
// name; otherwise returns null and leaves the map unchanged.
template <typename T>
std::shared_ptr<T> takeLockerBox(std::uint64_t id, const std::wstring& typeName)
{
    std::unique_ptr<std::shared_ptr<void>> holder;
    {
        std::lock_guard<std::mutex> lock(getLockerBoxMutex());
        LockerBoxMap& box = *getLockerBox();
        const auto it = box.find(id);
        if (it == box.end() || it->second.typeName != typeName)
            return nullptr;
        holder.reset(it->second.holder);
        box.erase(it);
    }
    return holder ? std::static_pointer_cast<T>(*holder) : nullptr;
}
