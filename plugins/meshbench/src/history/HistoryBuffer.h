#pragma once

#include <cstddef>
#include <functional>
#include <vector>

// A bounded list of states with a current index (-1 when empty). It owns
// its entries: entries cut off the redo tail or dropped at the front are
// released through the deleter, or deleted when there is none.
template <typename Entry>
class HistoryBuffer {
public:
    using Deleter = std::function<void(Entry*)>;

    HistoryBuffer() = default;
    ~HistoryBuffer() { reset(1); releaseEntry(sideEntry); }
    HistoryBuffer(const HistoryBuffer&) = delete;
    HistoryBuffer& operator=(const HistoryBuffer&) = delete;

    void releaseEntry(Entry* entry)
    {
        if (entry == nullptr)
            return;
        if (deleter)
            deleter(entry);
        else
            delete entry;
    }

    // Appends after the current entry: the redo tail goes, and the oldest
    // entry when the buffer is full.
    void push(Entry* entry)
    {
        if (index != -1 && static_cast<std::size_t>(index) + 1 < entries.size()) {
            for (std::size_t i = static_cast<std::size_t>(index) + 1; i < entries.size(); ++i)
                releaseEntry(entries[i]);
            entries.resize(static_cast<std::size_t>(index) + 1);
        }
        if (capacity < static_cast<int>(entries.size()) + 1 && !entries.empty()) {
            releaseEntry(entries.front());
            entries.erase(entries.begin());
        }
        entries.push_back(entry);
        index = static_cast<int>(entries.size()) - 1;
    }

    // Mode 1 releases every entry; mode 2 takes the capacity given (computed
    // once by the caller for every history that steps in line).
    void reset(int mode, int newCapacity = 0)
    {
        if (mode == 1) {
            for (Entry* entry : entries)
                releaseEntry(entry);
            entries.clear();
            index = -1;
        } else if (mode == 2) {
            memoryCapacity = newCapacity;
            capacity = memoryCapacity;
        }
    }

    // Keeps the first n entries; those cut are not released.
    void cut(std::size_t n)
    {
        if (n < entries.size())
            entries.resize(n);
    }

    Entry* current() const
    {
        return index >= 0 && static_cast<std::size_t>(index) < entries.size() ? entries[index] : nullptr;
    }
    int size() const { return static_cast<int>(entries.size()); }

    std::vector<Entry*> entries;
    Deleter deleter;
    int index = -1;
    int capacity = 3;
    int memoryCapacity = 3;
    Entry* sideEntry = nullptr;
};
