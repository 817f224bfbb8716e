#pragma once

// What a tree hands its own tracers for a leaf instead of an id vector: the
// leaf-order id array and, for faces, the vertex ids stored beside it, with
// the coordinates of the cloud read in place.

#include <facetta/PolyEdgeS.h>

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

namespace Facetta::bvh {

using FaceVertices = std::array<std::int32_t, 4>;  // a triangle repeats its third id

struct FaceLeafData {
    const std::int32_t* ids = nullptr;
    const FaceVertices* vertices = nullptr;
    // Corner coordinates of the face at leaf position k: four corners of three
    // doubles at 12 k (a triangle repeats its third corner).
    const double* corners = nullptr;
};

struct PointLeafData {
    const std::int32_t* ids = nullptr;
    const double* coordinates = nullptr;  // x, y, z of the id at leaf position k at 3 k
};

struct EdgeLeafData {
    const std::int32_t* ids = nullptr;
    const std::vector<PolyEdgeS>* edges = nullptr;
    const double* points = nullptr;
};

// Id vectors handed to tracers of other kinds, reused per thread and per
// nesting level (a tracer may search another tree from inside a leaf).
class LeafBuffer {
public:
    LeafBuffer() : m_level(s_level++) {
        if (s_pool.size() <= m_level) s_pool.emplace_back();
    }
    ~LeafBuffer() { --s_level; }
    LeafBuffer(const LeafBuffer&) = delete;
    LeafBuffer& operator=(const LeafBuffer&) = delete;

    const std::vector<std::int32_t>& fill(const std::int32_t* ids, std::int32_t count) {
        std::vector<std::int32_t>& v = s_pool[m_level];
        v.assign(ids, ids + count);
        return v;
    }

private:
    static thread_local std::deque<std::vector<std::int32_t>> s_pool;
    static thread_local std::size_t s_level;
    std::size_t m_level;
};

// Coordinates of the cloud in place: the base address of point 0 when every
// listed point lies at base + 3 id, else null.
class PointBaseProbe {
public:
    void offer(std::int32_t id, const double* p) {
        if (!m_ok) return;
        if (!p || id < 0) {
            m_ok = false;
            return;
        }
        const auto address = reinterpret_cast<std::uintptr_t>(p) - static_cast<std::uintptr_t>(id) * 3 * sizeof(double);
        if (m_base == 0) m_base = address;
        else if (address != m_base) m_ok = false;
    }
    void merge(const PointBaseProbe& other) {
        if (!other.m_ok) m_ok = false;
        else if (other.m_base != 0) offer(0, reinterpret_cast<const double*>(other.m_base));
    }
    const double* base() const { return m_ok && m_base != 0 ? reinterpret_cast<const double*>(m_base) : nullptr; }

private:
    std::uintptr_t m_base = 0;
    bool m_ok = true;
};

} // namespace Facetta::bvh
