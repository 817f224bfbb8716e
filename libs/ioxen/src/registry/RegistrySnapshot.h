#pragma once

#include <cstddef>
#include <new>
#include <unordered_set>
#include <vector>

#include "registry/ObjectInfoS.h"

namespace Ioxen {

// A clone of object (none for none); std::bad_alloc when it cannot be made.
template <class Object>
std::unique_ptr<Object> cloneObject(const Object* object) {
    if (!object) return {};
    std::unique_ptr<Object> copy(object->clone());
    if (!copy) throw std::bad_alloc();
    return copy;
}

// What a registry snapshot holds: for each entry of the table when it was
// made, the position of its saved copy (-1 when not saved), the copies, and
// the free entry positions of that moment.
template <class Object>
struct RegistrySnapshot {
    std::vector<int> savedIndex;
    std::vector<ObjectInfoS<Object>> saved;
    std::unordered_set<int> freeIndices;

    std::size_t size() const { return savedIndex.size(); }

    // Saves entry before it changes. Entries made after the snapshot are not
    // saved (going back removes them), and an entry saved once keeps its
    // first copy: that is the state to go back to.
    void record(std::size_t index, const ObjectInfoS<Object>& entry) {
        if (index >= size() || savedIndex[index] != -1) return;
        ObjectInfoS<Object> copy;
        copy.kind = entry.kind;
        copy.type = entry.type;
        copy.state = entry.state;
        copy.object = cloneObject(entry.object.get());
        saved.push_back(std::move(copy));
        savedIndex[index] = static_cast<int>(saved.size() - 1);
    }
};

} // namespace Ioxen
