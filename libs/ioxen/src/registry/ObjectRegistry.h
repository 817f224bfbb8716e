#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <unordered_set>
#include <utility>
#include <vector>

#include <ioxen/CMementoI.h>
#include <ioxen/EIoxenReturn.h>
#include <numerix/LoggerI.h>

#include "registry/ObjectInfoS.h"
#include "registry/RegistrySnapshot.h"

namespace Ioxen {

// The table shared by the material and image registries: entries indexed by
// object id, free positions reused by registration, temporary entries, and
// one held snapshot for undo, redo and cancelling.
//
// Every change of an entry below the held snapshot's size is recorded in it
// first, and a snapshot carries the free positions of its moment, so going
// back to a snapshot gives entries and free positions that agree: the next
// registration never lands past the table or on an entry brought back.
//
// Memento must have a member `snapshot` (RegistrySnapshot of the object type)
// and a static `kKind`.
template <class Entry, class Memento>
class ObjectRegistry {
public:
    using Object = typename Entry::ObjectType;

    ObjectRegistry(int emptyKind, const wchar_t* addTraceName) : m_emptyKind(emptyKind), m_addTraceName(addTraceName) {}
    ~ObjectRegistry() {
        m_entries.clear();
        m_held.reset();
    }
    ObjectRegistry(const ObjectRegistry&) = delete;
    ObjectRegistry& operator=(const ObjectRegistry&) = delete;

    std::size_t size() const { return m_entries.size(); }
    bool contains(int id) const { return id >= 0 && static_cast<std::size_t>(id) < m_entries.size(); }
    Entry* entry(int id) { return contains(id) ? &m_entries[id] : nullptr; }
    const Entry* entry(int id) const { return contains(id) ? &m_entries[id] : nullptr; }
    const std::vector<Entry>& entries() const { return m_entries; }

    // Registers object (owned from now on) and returns its id. Allocation
    // failures leave the table as it was and travel as std::bad_alloc.
    int add(int kind, int type, Object* object) {
        LoggerI& logger = GetLogger();
        const bool trace = logger.isEnabled(m_addTraceName);
        if (trace) logger.printLine(4, L"--- begin %s ---", m_addTraceName);
        int index = -1;
        while (!m_freeIndices.empty() && index < 0) {
            const auto first = m_freeIndices.begin();
            const int candidate = *first;
            if (!contains(candidate)) {
                m_freeIndices.erase(first);  // cannot happen while snapshots carry the free set
                continue;
            }
            record(candidate);
            m_freeIndices.erase(first);
            index = candidate;
        }
        if (index >= 0) {
            Entry& e = m_entries[index];
            e.kind = kind;
            e.type = type;
            e.state = eEntryInserted;
            e.object.reset(object);
        } else {
            Entry e;
            e.kind = kind;
            e.type = type;
            e.state = eEntryInserted;
            m_entries.push_back(std::move(e));
            m_entries.back().object.reset(object);
            index = static_cast<int>(m_entries.size() - 1);
        }
        if (trace) {
            logger.printLine(4, L"return index : %d", index);
            logger.printLine(4, L"--- end %s ---", m_addTraceName);
        }
        return index;
    }

    // A temporary entry loses its object and its position becomes free; any
    // other entry is marked removed and keeps its object.
    int remove(int id) {
        if (!contains(id)) return -1;
        try {
            record(id);
            Entry& e = m_entries[id];
            if (e.state == eEntryTemporary) {
                m_freeIndices.insert(id);
                e.object.reset();
            } else {
                e.state = eEntryRemoved;
            }
        } catch (...) {
            return eIoxenStepFailed;
        }
        return 0;
    }

    int setTemporary(int id) {
        if (!contains(id)) return -1;
        try {
            record(id);
        } catch (...) {
            return eIoxenStepFailed;
        }
        m_entries[id].state = eEntryTemporary;
        return 0;
    }

    bool isTemporary(int id) const { return contains(id) && m_entries[id].state == eEntryTemporary; }

    int fixTemporary(int id) {
        if (!contains(id)) return -1;
        if (m_entries[id].state != eEntryTemporary) return 0;
        try {
            record(id);
        } catch (...) {
            return eIoxenStepFailed;
        }
        m_entries[id].state = eEntryInserted;
        return 0;
    }

    bool createMemento() {
        try {
            auto memento = std::make_unique<Memento>();
            memento->snapshot.savedIndex.assign(m_entries.size(), -1);
            memento->snapshot.freeIndices = m_freeIndices;
            m_held = std::move(memento);
            return true;
        } catch (...) {
            return false;
        }
    }

    bool hasMemento() const { return m_held != nullptr; }

    bool restoreMemento() {
        if (!m_held) return false;
        try {
            restoreFrom(m_held->snapshot);
        } catch (...) {
            return false;
        }
        return true;
    }

    int takeMemento(CMementoI*& memento) {
        memento = m_held.release();
        return 0;
    }

    int discardTemporary() {
        m_held.reset();
        for (Entry& e : m_entries) {
            if (e.state != eEntryTemporary) continue;
            e.object.reset();
            e.state = eEntryDiscarded;
        }
        return 0;
    }

    int swapMemento(CMementoI* memento, CMementoI*& reverse) {
        const Memento* given = nullptr;
        if (const int status = check(memento, given); status < 0) return status;
        try {
            reverse = exchange(given->snapshot).release();
        } catch (...) {
            return eIoxenStepFailed;
        }
        return 0;
    }

    int applyMemento(CMementoI* memento) {
        const Memento* given = nullptr;
        if (const int status = check(memento, given); status < 0) return status;
        try {
            restoreFrom(given->snapshot);
        } catch (...) {
            return eIoxenStepFailed;
        }
        return 0;
    }

    int clear() {
        try {
            for (std::size_t i = 0; i < m_entries.size(); ++i) record(i);
        } catch (...) {
            return eIoxenStepFailed;
        }
        m_entries.clear();
        m_freeIndices.clear();
        return 0;
    }

private:
    void record(std::size_t index) {
        if (m_held && index < m_entries.size()) m_held->snapshot.record(index, m_entries[index]);
    }

    int check(CMementoI* memento, const Memento*& given) const {
        if (!memento) return eIoxenMissingInput;
        if (memento->getMementoKind() != Memento::kKind) return eIoxenUnsupportedExtension;
        given = dynamic_cast<const Memento*>(memento);
        return given ? 0 : eIoxenStepFailed;
    }

    Entry emptyEntry() const {
        Entry e;
        e.kind = m_emptyKind;
        e.type = 0;
        e.state = eEntryEmpty;
        return e;
    }

    // The clones of the snapshot's saved objects, made before anything changes.
    static std::vector<std::unique_ptr<Object>> cloneSaved(const RegistrySnapshot<Object>& snapshot) {
        std::vector<std::unique_ptr<Object>> clones(snapshot.size());
        for (std::size_t j = 0; j < snapshot.size(); ++j) {
            if (snapshot.savedIndex[j] >= 0) clones[j] = cloneObject(snapshot.saved[snapshot.savedIndex[j]].object.get());
        }
        return clones;
    }

    // Puts the table in the snapshot's state: everything that can fail is
    // done first, so a failure leaves the table untouched.
    void restoreFrom(const RegistrySnapshot<Object>& snapshot) {
        auto clones = cloneSaved(snapshot);
        std::unordered_set<int> freeIndices = snapshot.freeIndices;
        m_entries.reserve(snapshot.size());
        // From here on nothing throws.
        const std::size_t m = snapshot.size();
        for (std::size_t j = m; j < m_entries.size(); ++j) m_entries[j].object.reset();
        if (m_entries.size() > m) m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(m), m_entries.end());
        while (m_entries.size() < m) m_entries.push_back(emptyEntry());
        for (std::size_t j = 0; j < m; ++j) {
            const int s = snapshot.savedIndex[j];
            if (s < 0) continue;
            const ObjectInfoS<Object>& saved = snapshot.saved[s];
            Entry& e = m_entries[j];
            e.kind = saved.kind;
            e.type = saved.type;
            e.state = saved.state;
            e.object = std::move(clones[j]);
        }
        m_freeIndices.swap(freeIndices);
    }

    // Restores snapshot and returns the snapshot that undoes it.
    std::unique_ptr<Memento> exchange(const RegistrySnapshot<Object>& snapshot) {
        auto reverse = std::make_unique<Memento>();
        RegistrySnapshot<Object>& back = reverse->snapshot;
        const std::size_t n = m_entries.size();
        back.savedIndex.assign(n, -1);
        back.freeIndices = m_freeIndices;
        for (std::size_t j = snapshot.size(); j < n; ++j) back.record(j, m_entries[j]);
        for (std::size_t j = 0; j < snapshot.size() && j < n; ++j) {
            if (snapshot.savedIndex[j] >= 0) back.record(j, m_entries[j]);
        }
        restoreFrom(snapshot);
        return reverse;
    }

    int m_emptyKind;
    const wchar_t* m_addTraceName;
    std::vector<Entry> m_entries;
    std::unordered_set<int> m_freeIndices;
    std::unique_ptr<Memento> m_held;
};

} // namespace Ioxen
