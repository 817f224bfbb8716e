#pragma once

// Internal storage shared by the point cloud and the polygon mesh; not an interface of its own.

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

namespace Facetta::detail {

// Enabled attribute ids, their initial values and one value per element slot for each of them.
// Slot validity (range, deleted elements) is the owner's business.
template <typename Value>
class AttributeTable {
public:
    std::vector<std::int32_t> ids;
    std::vector<std::vector<Value>> values;
    std::vector<Value> initialValues;

    bool empty() const { return ids.empty(); }
    std::size_t size() const { return ids.size(); }
    bool isIndex(int index) const { return index >= 0 && static_cast<std::size_t>(index) < ids.size(); }

    int indexOf(std::int32_t attributeId) const {
        for (std::size_t i = 0; i < ids.size(); ++i)
            if (ids[i] == attributeId) return static_cast<int>(i);
        return -1;
    }

    // 0 also when already enabled; -9 leaves the table as it was.
    int enable(std::int32_t attributeId, const Value& init, std::size_t slotCount) {
        if (indexOf(attributeId) >= 0) return 0;
        try {
            std::vector<Value> table(slotCount, init);
            ids.reserve(ids.size() + 1);
            initialValues.reserve(initialValues.size() + 1);
            values.reserve(values.size() + 1);
            values.push_back(std::move(table));
        } catch (const std::bad_alloc&) {
            return -9;
        }
        ids.push_back(attributeId);
        initialValues.push_back(init);
        return 0;
    }

    const Value& at(int index, std::int32_t slot) const {
        return values[static_cast<std::size_t>(index)][static_cast<std::size_t>(slot)];
    }
    Value& at(int index, std::int32_t slot) {
        return values[static_cast<std::size_t>(index)][static_cast<std::size_t>(slot)];
    }

    // -16 when the attribute is not enabled.
    int setAll(std::int32_t attributeId, const Value& value) {
        const int a = indexOf(attributeId);
        if (a < 0) return -16;
        for (Value& v : values[static_cast<std::size_t>(a)]) v = value;
        return 0;
    }
    int setInitialValue(std::int32_t attributeId, const Value& value) {
        const int a = indexOf(attributeId);
        if (a < 0) return -16;
        initialValues[static_cast<std::size_t>(a)] = value;
        return 0;
    }

    // Gives a slot the values of templateSlot, or the initial values when templateSlot is negative.
    // A slot one past the end is appended: the caller has reserved the capacity, so nothing allocates.
    void fillSlot(std::int32_t slot, std::int32_t templateSlot) {
        const auto s = static_cast<std::size_t>(slot);
        for (std::size_t a = 0; a < values.size(); ++a) {
            std::vector<Value>& table = values[a];
            const Value value = templateSlot >= 0 ? table[static_cast<std::size_t>(templateSlot)] : initialValues[a];
            if (s < table.size())
                table[s] = value;
            else
                table.push_back(value);
        }
    }

    void reserve(std::size_t count) {
        for (auto& table : values) table.reserve(count);
    }

    void clear() {
        ids.clear();
        values.clear();
        initialValues.clear();
    }

    // The targets may be this table's own members.
    void list(std::vector<std::int32_t>& attributeIds, std::vector<Value>* initial) const {
        if (&attributeIds != &ids) attributeIds = ids;
        if (initial && initial != &initialValues) *initial = initialValues;
    }
    void copyTo(std::vector<std::int32_t>& attributeIds, std::vector<std::vector<Value>>& attributeValues,
                std::vector<Value>& initial) const {
        if (&attributeIds != &ids) attributeIds = ids;
        if (&attributeValues != &values) attributeValues = values;
        if (&initial != &initialValues) initial = initialValues;
    }
};

} // namespace Facetta::detail
