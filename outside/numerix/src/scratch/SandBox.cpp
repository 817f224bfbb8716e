#include <numerix/SandBox.h>

#include <climits>
#include <mutex>
#include <new>
#include <unordered_map>

namespace {

template <typename C>
struct Pool {
    std::vector<std::unique_ptr<C>> idle;
    std::unordered_map<int, std::unique_ptr<C>> lent;
};

template <typename C>
void emptyContainer(C& c) {
    c.clear();
}

} // namespace

struct SandBox::Pools {
    explicit Pools(std::size_t limit) : maxLent(limit) {}

    std::mutex mutex;
    std::size_t maxLent;
    int nextTicket = 1;
    Pool<DoubleContainer> doubles;
    Pool<IntContainer> ints;
    Pool<Point3Container> points;
    Pool<MatrixContainer> matrices;

    // Tickets are unique within the pool for a long time, so a stale ticket
    // is refused instead of returning someone else's container.
    int takeTicket() {
        const int t = nextTicket;
        nextTicket = nextTicket == INT_MAX ? 1 : nextTicket + 1;
        return t;
    }

    template <typename C>
    bool lend(Pool<C>& pool, C*& container, int& ticket) {
        container = nullptr;
        ticket = -1;
        std::lock_guard lock(mutex);
        if (pool.lent.size() >= maxLent) return false;
        try {
            std::unique_ptr<C> c;
            if (!pool.idle.empty()) {
                c = std::move(pool.idle.back());
                pool.idle.pop_back();
            } else {
                c = std::make_unique<C>();
            }
            int t = takeTicket();
            while (pool.lent.count(t)) t = takeTicket();
            C* raw = c.get();
            pool.lent.emplace(t, std::move(c));
            container = raw;
            ticket = t;
            return true;
        } catch (const std::bad_alloc&) {
            return false;
        }
    }

    template <typename C>
    bool takeBack(Pool<C>& pool, int ticket) {
        std::lock_guard lock(mutex);
        auto it = pool.lent.find(ticket);
        if (it == pool.lent.end()) return false;
        std::unique_ptr<C> c = std::move(it->second);
        pool.lent.erase(it);
        emptyContainer(*c);
        try {
            pool.idle.push_back(std::move(c));
        } catch (const std::bad_alloc&) {
            // The container is freed instead of kept; the give-back succeeded.
        }
        return true;
    }
};

SandBox::SandBox(std::size_t maxLent) : m_pools(std::make_unique<Pools>(maxLent)) {}

SandBox::~SandBox() = default;

bool SandBox::request(DoubleContainer*& c, int& t) { return m_pools->lend(m_pools->doubles, c, t); }
bool SandBox::request(IntContainer*& c, int& t) { return m_pools->lend(m_pools->ints, c, t); }
bool SandBox::request(Point3Container*& c, int& t) { return m_pools->lend(m_pools->points, c, t); }
bool SandBox::request(MatrixContainer*& c, int& t) { return m_pools->lend(m_pools->matrices, c, t); }

bool SandBox::checkOutDoubleContainer(int t) { return m_pools->takeBack(m_pools->doubles, t); }
bool SandBox::checkOutIntContainer(int t) { return m_pools->takeBack(m_pools->ints, t); }
bool SandBox::checkOutPoint3Container(int t) { return m_pools->takeBack(m_pools->points, t); }
bool SandBox::checkOutMatrixContainer(int t) { return m_pools->takeBack(m_pools->matrices, t); }

std::size_t SandBox::lentCount() const {
    std::lock_guard lock(m_pools->mutex);
    return m_pools->doubles.lent.size() + m_pools->ints.lent.size() + m_pools->points.lent.size() +
           m_pools->matrices.lent.size();
}
