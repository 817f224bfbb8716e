#pragma once

#include <functional>
#include <vector>

#include <arbex/ETplReturn.h>
#include <arbex/TplAttributeS.h>

namespace Arbex {

// The attribute records of an entity. Records keep their order; a removed
// record keeps its place with key -1 and is reused by the next new key.
// Changes of an existing record send the owner's update notice first
// (unless no-notify); a failed notice gives -105 and changes nothing.
template <std::size_t N>
class TplAttributeListT {
public:
    using Record = TplAttributeS<N>;
    using Payload = typename Record::Payload;
    using Notify = std::function<ETplReturn()>;

    bool has(int key) const { return key >= 0 && find(key) != nullptr; }

    ETplReturn get(int key, Payload& out) const {
        if (key < 0) return eTplOutOfRange;
        const Record* r = find(key);
        if (!r) return eTplNoAttribute;
        out = r->payload;
        return eTplSuccess;
    }

    ETplReturn set(int key, const Payload& payload, bool noNotify, const Notify& notify) {
        if (key < 0) return eTplOutOfRange;
        if (Record* r = find(key)) {
            if (!noNotify && notify() < 0) return eTplNoticeFailed;
            r->payload = payload;
            return eTplSuccess;
        }
        // A new key takes the first free record, else a new one; no notice.
        for (Record& r : m_records) {
            if (r.key == -1) {
                r.key = key;
                r.payload = payload;
                return eTplSuccess;
            }
        }
        m_records.push_back(Record{key, payload});
        return eTplSuccess;
    }

    ETplReturn remove(int key, bool noNotify, const Notify& notify) {
        if (key < 0) return eTplOutOfRange;
        Record* r = find(key);
        if (!r) return eTplNoAttribute;
        if (!noNotify && notify() < 0) return eTplNoticeFailed;
        r->key = -1;
        return eTplSuccess;
    }

    ETplReturn clear(bool noNotify, const Notify& notify) {
        if (!noNotify && notify() < 0) return eTplNoticeFailed;
        m_records.clear();
        return eTplSuccess;
    }

    const std::vector<Record>& records() const { return m_records; }

    // Every record's key and payload, in record order.
    ETplReturn list(std::vector<int>& keys, std::vector<Payload>& payloads) const {
        keys.resize(m_records.size());
        payloads.resize(m_records.size());
        for (std::size_t i = 0; i < m_records.size(); ++i) {
            keys[i] = m_records[i].key;
            payloads[i] = m_records[i].payload;
        }
        return eTplSuccess;
    }

private:
    const Record* find(int key) const {
        for (const Record& r : m_records)
            if (r.key == key) return &r;
        return nullptr;
    }
    Record* find(int key) {
        for (Record& r : m_records)
            if (r.key == key) return &r;
        return nullptr;
    }

    std::vector<Record> m_records;
};

} // namespace Arbex
