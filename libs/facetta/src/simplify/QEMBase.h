#pragma once

// Core of the quadric-error edge-collapse simplifiers: raw C-heap arrays grown
// by doubling, a keyed max-heap whose entries know their slot, the quadric of
// a vertex and the candidate-edge record. Nothing here logs or reports
// progress; a failed allocation throws std::bad_alloc.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>

namespace QEMBase {

// Storage for `capacity` elements from malloc. Elements that are polymorphic
// (the per-vertex edge lists) are destroyed one by one; pointers never are.
template <typename T>
class Block {
public:
    Block() = default;
    explicit Block(std::int64_t n) { resize(n); }
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    virtual ~Block() {
        if constexpr (std::is_polymorphic_v<T>) {
            for (std::int64_t i = 0; i < constructed; ++i) data[i].~T();
        }
        std::free(data);
    }

    // Keeps the contents up to the smaller of the two sizes; no element
    // constructor runs on the new part.
    void resize(std::int64_t n) {
        if (n <= 0) {
            std::free(data);
            data = nullptr;
            capacity = 0;
            return;
        }
        void* p = std::realloc(static_cast<void*>(data), static_cast<std::size_t>(n) * sizeof(T));
        if (!p) throw std::bad_alloc();
        data = static_cast<T*>(p);
        capacity = n;
    }

    T* at(std::int64_t i) { return data + i; }
    const T* at(std::int64_t i) const { return data + i; }
    T& operator[](std::int64_t i) { return data[i]; }
    const T& operator[](std::int64_t i) const { return data[i]; }

    // Allocates n elements and default-constructs each (zero quadrics, empty
    // edge lists); for polymorphic elements the destructor runs them down.
    void initialize(std::int64_t n) {
        resize(n);
        for (std::int64_t i = 0; i < n; ++i) new (data + i) T();
        if constexpr (std::is_polymorphic_v<T>) constructed = n;
    }

    std::int64_t capacity = 0;
    T* data = nullptr;

private:
    std::int64_t constructed = 0;
};

// A growable array; `length` elements are in use.
template <typename T>
class DynArray : public Block<T> {
public:
    explicit DynArray(std::int64_t initialCapacity = 8) { Block<T>::resize(initialCapacity); }
    ~DynArray() override = default;

    void add(const T& x) {
        if (length == this->capacity) Block<T>::resize(this->capacity > 0 ? this->capacity * 2 : 8);
        this->data[length++] = x;
    }
    T drop() { return this->data[--length]; }
    T& last() { return this->data[length - 1]; }
    void reset() { length = 0; }
    bool find(const T& x, std::int64_t* index = nullptr) const {
        for (std::int64_t i = 0; i < length; ++i)
            if (this->data[i] == x) {
                if (index) *index = i;
                return true;
            }
        return false;
    }
    // The order of the remaining elements is not kept.
    void removeAt(std::int64_t i) { this->data[i] = this->data[--length]; }

    std::int64_t length = 0;
};

template <typename T, std::int64_t N>
class SizedDynArray : public DynArray<T> {
public:
    SizedDynArray() : DynArray<T>(N) {}
    ~SizedDynArray() override = default;
};

constexpr std::int64_t kNotInHeap = -47;

struct Heapable {
    double key = 0.0;
    std::int64_t position = kNotInHeap;

    bool isInHeap() const { return position != kNotInHeap; }
    void markNotInHeap() { position = kNotInHeap; }
};

// Max-heap over the entries' keys; slot i holds the entry whose position is i.
class Heap : public DynArray<Heapable*> {
public:
    Heap() : DynArray<Heapable*>(8) {}
    ~Heap() override = default;

    void insert(Heapable* e) {
        add(e);
        e->position = length - 1;
        siftUp(length - 1);
    }
    void insert(Heapable* e, double key) {
        e->key = key;
        insert(e);
    }
    void update(Heapable* e) {
        const std::int64_t i = e->position;
        if (i > 0 && e->key > data[(i - 1) / 2]->key)
            siftUp(i);
        else
            siftDown(i);
    }
    void update(Heapable* e, double key) {
        e->key = key;
        update(e);
    }
    Heapable* extract() {
        if (length < 1) return nullptr;
        Heapable* top = data[0];
        swapSlots(0, length - 1);
        --length;
        if (length > 0) siftDown(0);
        top->markNotInHeap();
        return top;
    }
    Heapable* remove(Heapable* e) {
        if (!e->isInHeap()) return nullptr;
        const std::int64_t i = e->position;
        if (i < 0 || i >= length || data[i] != e) return nullptr;  // in another heap
        if (i == length - 1) {
            --length;
        } else {
            swapSlots(i, length - 1);
            --length;
            if (e->key > data[i]->key)
                siftDown(i);
            else
                siftUp(i);
        }
        e->markNotInHeap();
        return e;
    }

    Heapable* item(std::int64_t i) const { return data[i]; }
    std::int64_t size() const { return length; }

    void swapSlots(std::int64_t i, std::int64_t j) {
        std::swap(data[i], data[j]);
        data[i]->position = i;
        data[j]->position = j;
    }
    void siftUp(std::int64_t i) {
        Heapable* moving = data[i];
        while (i > 0) {
            const std::int64_t parent = (i - 1) / 2;
            if (!(data[parent]->key < moving->key)) break;
            data[i] = data[parent];
            data[i]->position = i;
            i = parent;
        }
        data[i] = moving;
        moving->position = i;
    }
    void siftDown(std::int64_t i) {
        Heapable* moving = data[i];
        for (;;) {
            const std::int64_t left = 2 * i + 1;
            if (left >= length) break;
            const std::int64_t right = left + 1;
            const std::int64_t child = (right < length && data[right]->key > data[left]->key) ? right : left;
            if (!(data[child]->key > moving->key)) break;
            data[i] = data[child];
            data[i]->position = i;
            i = child;
        }
        data[i] = moving;
        moving->position = i;
    }
};

// Sum of plane quadrics p p^T of planes a x + b y + c z + d = 0, with the
// accumulated area carried along.
struct Quadric3 {
    double aa = 0, ab = 0, ac = 0, ad = 0, bb = 0, bc = 0, bd = 0, cc = 0, cd = 0, dd = 0, area_ = 0;

    Quadric3() = default;
    explicit Quadric3(double v) : aa(v), ab(v), ac(v), ad(v), bb(v), bc(v), bd(v), cc(v), cd(v), dd(v), area_(v) {}
    Quadric3(double a, double b, double c, double d, double area)
        : aa(a * a), ab(a * b), ac(a * c), ad(a * d), bb(b * b), bc(b * c), bd(b * d), cc(c * c), cd(c * d),
          dd(d * d), area_(area) {}
    Quadric3(const double* n, double d, double area) : Quadric3(n[0], n[1], n[2], d, area) {}

    Quadric3& operator+=(const Quadric3& q) {
        aa += q.aa; ab += q.ab; ac += q.ac; ad += q.ad; bb += q.bb;
        bc += q.bc; bd += q.bd; cc += q.cc; cd += q.cd; dd += q.dd;
        area_ += q.area_;
        return *this;
    }
    Quadric3& operator*=(double s) {
        aa *= s; ab *= s; ac *= s; ad *= s; bb *= s;
        bc *= s; bd *= s; cc *= s; cd *= s; dd *= s;
        return *this;
    }
    void add(const Quadric3& q) { *this += q; }
    void scale(double s) { *this *= s; }
    void addToConstant(double x) { dd += x; }
    double area() const { return area_; }
    void setArea(double a) { area_ = a; }

    double evaluate(double x, double y, double z) const {
        return aa * x * x + 2 * ab * x * y + 2 * ac * x * z + 2 * ad * x + bb * y * y + 2 * bc * y * z +
               2 * bd * y + cc * z * z + 2 * cd * z + dd;
    }
    double evaluate(const double* v) const { return evaluate(v[0], v[1], v[2]); }

    // The point of least error, -A^-1 b, when |det A| is at least 1e-6 (an
    // absolute bound); otherwise false and the point is left alone.
    bool optimize(double* v) const {
        const double c00 = bb * cc - bc * bc, c01 = ac * bc - ab * cc, c02 = ab * bc - bb * ac;
        const double c11 = aa * cc - ac * ac, c12 = ab * ac - aa * bc, c22 = aa * bb - ab * ab;
        const double det = aa * c00 + ab * c01 + ac * c02;
        if (!(std::abs(det) >= 1e-6)) return false;
        v[0] = -(c00 * ad + c01 * bd + c02 * cd) / det;
        v[1] = -(c01 * ad + c11 * bd + c12 * cd) / det;
        v[2] = -(c02 * ad + c12 * bd + c22 * cd) / det;
        return true;
    }
};

inline Quadric3 operator+(Quadric3 a, const Quadric3& b) { return a += b; }

// Candidate edge of the simplifier tool; vertex1 survives a collapse.
struct QSlimEdge : Heapable {
    std::int32_t vertex1 = 0;
    std::int32_t vertex2 = 0;
    double target[3] = {0, 0, 0};
    bool frozen = false;
};

using EdgeList = SizedDynArray<QSlimEdge*, 6>;

} // namespace QEMBase
