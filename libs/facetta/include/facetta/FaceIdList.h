#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace Facetta {

// The incidence list of one vertex: face ids in the order they were added.
// Up to six ids live inside the object, so the common vertex of a mesh needs
// no allocation of its own; longer lists move to the heap.
class FaceIdList {
public:
    using value_type = std::int32_t;
    using const_iterator = const std::int32_t*;
    using iterator = std::int32_t*;
    static constexpr std::int32_t kInline = 6;

    FaceIdList() noexcept : m_size(0), m_capacity(kInline) {}
    FaceIdList(const std::int32_t* first, const std::int32_t* last) : FaceIdList() { assign(first, last); }
    explicit FaceIdList(const std::vector<std::int32_t>& ids) : FaceIdList(ids.data(), ids.data() + ids.size()) {}

    FaceIdList(const FaceIdList& o) : FaceIdList() { assign(o.begin(), o.end()); }
    FaceIdList(FaceIdList&& o) noexcept : m_size(o.m_size), m_capacity(o.m_capacity) {
        if (o.isHeap()) {
            m_heap = o.m_heap;
            o.m_capacity = kInline;
        } else {
            std::memcpy(m_inline, o.m_inline, sizeof(m_inline));
        }
        o.m_size = 0;
    }
    FaceIdList& operator=(const FaceIdList& o) {
        if (this != &o) assign(o.begin(), o.end());
        return *this;
    }
    FaceIdList& operator=(FaceIdList&& o) noexcept {
        if (this != &o) {
            release();
            new (this) FaceIdList(static_cast<FaceIdList&&>(o));
        }
        return *this;
    }
    ~FaceIdList() { release(); }

    std::size_t size() const { return static_cast<std::size_t>(m_size); }
    bool empty() const { return m_size == 0; }
    const std::int32_t* data() const { return isHeap() ? m_heap : m_inline; }
    std::int32_t* data() { return isHeap() ? m_heap : m_inline; }
    const_iterator begin() const { return data(); }
    const_iterator end() const { return data() + m_size; }
    iterator begin() { return data(); }
    iterator end() { return data() + m_size; }
    std::int32_t operator[](std::size_t i) const { return data()[i]; }
    std::int32_t& operator[](std::size_t i) { return data()[i]; }

    bool contains(std::int32_t id) const { return std::find(begin(), end(), id) != end(); }

    void push_back(std::int32_t id) {
        if (m_size == m_capacity) grow(m_capacity * 2);
        data()[m_size++] = id;
    }

    // Appends the id unless it is already listed.
    void pushUnique(std::int32_t id) {
        if (!contains(id)) push_back(id);
    }

    // Removes the first occurrence, keeping the order of the rest; false when
    // the id is not listed.
    bool removeFirst(std::int32_t id) {
        std::int32_t* p = data();
        for (std::int32_t i = 0; i < m_size; ++i) {
            if (p[i] == id) {
                std::memmove(p + i, p + i + 1, static_cast<std::size_t>(m_size - i - 1) * sizeof(std::int32_t));
                --m_size;
                return true;
            }
        }
        return false;
    }

    // Keeps the ids for which keep(id) is true, in order.
    template <typename Keep> void retain(Keep keep) {
        std::int32_t* p = data();
        std::int32_t n = 0;
        for (std::int32_t i = 0; i < m_size; ++i)
            if (keep(p[i])) p[n++] = p[i];
        m_size = n;
    }

    void clear() { m_size = 0; }

    // Makes sure the next push_back does not allocate (grows geometrically).
    void prepareAppend() {
        if (m_size == m_capacity) grow(m_capacity * 2);
    }

    void reserve(std::size_t n) {
        if (n > static_cast<std::size_t>(m_capacity)) grow(static_cast<std::int32_t>(n));
    }

    void assign(const std::int32_t* first, const std::int32_t* last) {
        const std::size_t n = static_cast<std::size_t>(last - first);
        m_size = 0;
        reserve(n);
        if (n) std::memmove(data(), first, n * sizeof(std::int32_t));
        m_size = static_cast<std::int32_t>(n);
    }

    std::vector<std::int32_t> toVector() const { return std::vector<std::int32_t>(begin(), end()); }

    friend bool operator==(const FaceIdList& a, const FaceIdList& b) {
        return a.m_size == b.m_size && std::equal(a.begin(), a.end(), b.begin());
    }
    friend bool operator!=(const FaceIdList& a, const FaceIdList& b) { return !(a == b); }

private:
    bool isHeap() const { return m_capacity > kInline; }

    void grow(std::int32_t capacity) {
        std::int32_t* fresh = new std::int32_t[static_cast<std::size_t>(capacity)];
        if (m_size) std::memcpy(fresh, data(), static_cast<std::size_t>(m_size) * sizeof(std::int32_t));
        release();
        m_heap = fresh;
        m_capacity = capacity;
    }

    void release() {
        if (isHeap()) delete[] m_heap;
        m_capacity = kInline;
    }

    std::int32_t m_size;
    std::int32_t m_capacity;
    union {
        std::int32_t m_inline[kInline];
        std::int32_t* m_heap;
    };
};

static_assert(sizeof(FaceIdList) == 32, "incidence lists are kept compact");

} // namespace Facetta
