#include "model/DisplayPartStack.h"

#include "model/BaseDraw.h"

DisplayPartStack::~DisplayPartStack()
{
    reset(1, capacity);
    setExtraPart(nullptr);
}

BaseDraw* DisplayPartStack::current() const
{
    return index >= 0 ? parts[index] : nullptr;
}

BaseDraw* DisplayPartStack::previous() const
{
    return index > 0 ? parts[index - 1] : nullptr;
}

BaseDraw* DisplayPartStack::byHistoryType(int type) const
{
    switch (type) {
    case 0:
        return current();
    case 1:
        return previous();
    case 2:
        return extraPart;
    default:
        return nullptr;
    }
}

void DisplayPartStack::release(BaseDraw* part)
{
    if (!part)
        return;
    if (releaser)
        releaser(part);
    else
        delete part;
}

void DisplayPartStack::push(BaseDraw* part)
{
    const int size = static_cast<int>(parts.size());
    if (index >= 0 && index < size - 1) {
        for (int i = index + 1; i < size; ++i)
            release(parts[i]);
        parts.resize(index + 1);
    }
    if (static_cast<int>(parts.size()) + 1 > limit && !parts.empty()) {
        release(parts.front());
        parts.erase(parts.begin());
    }
    parts.push_back(part);
    index = static_cast<int>(parts.size()) - 1;
}

bool DisplayPartStack::canUndo() const
{
    return !parts.empty() && index > 0;
}

void DisplayPartStack::undo()
{
    if (index >= 1)
        --index;
}

bool DisplayPartStack::canRedo() const
{
    return !parts.empty() && index < static_cast<int>(parts.size()) - 1;
}

void DisplayPartStack::redo()
{
    if (index < static_cast<int>(parts.size()) - 1)
        ++index;
}

void DisplayPartStack::reset(int mode, int sharedCapacity)
{
    if (mode == 1) {
        for (BaseDraw* part : parts)
            release(part);
        parts.clear();
        parts.shrink_to_fit();
        index = -1;
    } else if (mode == 2) {
        capacity = sharedCapacity;
        limit = capacity;
    }
}

int DisplayPartStack::openTemporary()
{
    if (capacity < limit)
        return -1;
    limit = capacity + 1;
    push(nullptr);
    return 0;
}

int DisplayPartStack::dropTemporary()
{
    if (capacity >= limit)
        return -1;
    const int k = index;
    // Entries above the temporary one (none in the usual flow) would be
    // lost by the cut: release them.
    for (int i = k + 1; i < static_cast<int>(parts.size()); ++i)
        release(parts[i]);
    index = k - 1;
    parts.resize(k);
    limit = capacity;
    return 0;
}

void DisplayPartStack::forEachPart(const std::function<void(BaseDraw*)>& function) const
{
    for (BaseDraw* part : parts)
        if (part)
            function(part);
    if (extraPart)
        function(extraPart);
}

BaseDraw* DisplayPartStack::replaceCurrent(BaseDraw* part)
{
    if (index < 0) {
        push(part);
        return nullptr;
    }
    BaseDraw* old = parts[index];
    parts[index] = part;
    return old;
}

void DisplayPartStack::setExtraPart(BaseDraw* part)
{
    BaseDraw* old = extraPart;
    extraPart = part;
    release(old);
}

DisplayPartStack& displayPartStack()
{
    static DisplayPartStack stack;
    return stack;
}
