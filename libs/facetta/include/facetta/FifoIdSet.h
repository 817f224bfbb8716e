#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Facetta {

// A set of non-negative ids (the free slots of a mesh or a cloud) that answers
// membership in constant time and yields its members oldest first, so that the
// slot freed first is reused first.
class FifoIdSet {
public:
    using const_iterator = std::vector<std::int32_t>::const_iterator;

    bool empty() const { return m_queue.size() == m_head; }
    std::size_t size() const { return m_queue.size() - m_head; }

    bool contains(std::int32_t id) const {
        if (id < 0) return false;
        const std::size_t w = static_cast<std::size_t>(id) >> 6;
        return w < m_bits.size() && ((m_bits[w] >> (static_cast<std::size_t>(id) & 63u)) & 1u) != 0;
    }

    // Adds the id as the newest member; false when it is negative or present.
    bool insert(std::int32_t id) {
        if (id < 0 || contains(id)) return false;
        const std::size_t w = static_cast<std::size_t>(id) >> 6;
        if (w >= m_bits.size()) m_bits.resize(w + 1, 0);
        m_queue.push_back(id);
        m_bits[w] |= std::uint64_t(1) << (static_cast<std::size_t>(id) & 63u);
        return true;
    }

    // The oldest member; the set must not be empty.
    std::int32_t front() const { return m_queue[m_head]; }

    // Removes and returns the oldest member; the set must not be empty.
    std::int32_t popOldest() {
        const std::int32_t id = m_queue[m_head++];
        clearBit(id);
        if (m_head == m_queue.size()) {
            m_queue.clear();
            m_head = 0;
        } else if (m_head >= 1024 && m_head * 2 >= m_queue.size()) {
            m_queue.erase(m_queue.begin(), m_queue.begin() + static_cast<std::ptrdiff_t>(m_head));
            m_head = 0;
        }
        return id;
    }

    // Removes any member (linear in the size); false when absent.
    bool erase(std::int32_t id) {
        if (!contains(id)) return false;
        for (std::size_t i = m_head; i < m_queue.size(); ++i) {
            if (m_queue[i] == id) {
                m_queue.erase(m_queue.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        }
        clearBit(id);
        return true;
    }

    void clear() {
        m_queue.clear();
        m_bits.clear();
        m_head = 0;
    }

    void reserve(std::size_t n) { m_queue.reserve(n); }

    // Members, oldest first.
    const_iterator begin() const { return m_queue.begin() + static_cast<std::ptrdiff_t>(m_head); }
    const_iterator end() const { return m_queue.end(); }

    // Same members, whatever their order.
    bool sameMembers(const FifoIdSet& o) const {
        if (size() != o.size()) return false;
        for (std::int32_t id : *this)
            if (!o.contains(id)) return false;
        return true;
    }

private:
    void clearBit(std::int32_t id) {
        m_bits[static_cast<std::size_t>(id) >> 6] &= ~(std::uint64_t(1) << (static_cast<std::size_t>(id) & 63u));
    }

    std::vector<std::int32_t> m_queue; // insertion order from m_head on
    std::vector<std::uint64_t> m_bits; // membership by id
    std::size_t m_head = 0;
};

} // namespace Facetta
