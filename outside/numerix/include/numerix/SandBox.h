#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include <numerix/DenseMatrix.h>
#include <numerix/NumerixExport.h>
#include <numerix/PointT.h>

// A pool of scratch containers. Operations borrow containers with request and
// give them back with the checkOut functions, so repeated calls reuse memory.
// A lent container is empty; its memory comes from earlier use. Thread-safe;
// the containers themselves belong to the borrowing thread while lent.
class NUMERIX_EXPORT SandBox {
public:
    using Point3 = Numerix::PointT<double, 3>;
    using DoubleContainer = std::vector<double>;
    using IntContainer = std::vector<int>;
    using Point3Container = std::vector<Point3>;
    using MatrixContainer = Numerix::DenseMatrix;

    // maxLent bounds the containers of each kind lent at one time.
    explicit SandBox(std::size_t maxLent = 4096);
    ~SandBox();
    SandBox(const SandBox&) = delete;
    SandBox& operator=(const SandBox&) = delete;

    // Lends one container: the pointer and its ticket for the give-back. When
    // none can be lent the pointer is null, the ticket -1 and the answer false.
    bool request(DoubleContainer*& container, int& ticket);
    bool request(IntContainer*& container, int& ticket);
    bool request(Point3Container*& container, int& ticket);
    bool request(MatrixContainer*& container, int& ticket);

    // Lends several at once, e.g. request(points, t1, normals, t2). All or
    // nothing: when one cannot be lent, those already lent are given back and
    // every pointer is null.
    template <typename C1, typename C2, typename... Rest>
    bool request(C1*& first, int& firstTicket, C2*& second, int& secondTicket, Rest&... rest) {
        if (!request(first, firstTicket)) return false;
        if (!request(second, secondTicket, rest...)) {
            giveBack(first, firstTicket);
            first = nullptr;
            firstTicket = -1;
            return false;
        }
        return true;
    }

    // Give a container back; false for an unknown ticket, a ticket of another
    // kind or one already given back.
    bool checkOutDoubleContainer(int ticket);
    bool checkOutIntContainer(int ticket);
    bool checkOutPoint3Container(int ticket);
    bool checkOutMatrixContainer(int ticket);

    // The give-back matching a container's kind.
    bool giveBack(DoubleContainer*, int ticket) { return checkOutDoubleContainer(ticket); }
    bool giveBack(IntContainer*, int ticket) { return checkOutIntContainer(ticket); }
    bool giveBack(Point3Container*, int ticket) { return checkOutPoint3Container(ticket); }
    bool giveBack(MatrixContainer*, int ticket) { return checkOutMatrixContainer(ticket); }

    // Containers lent and not yet given back, all kinds together.
    std::size_t lentCount() const;

private:
    struct Pools;
    std::unique_ptr<Pools> m_pools;
};
