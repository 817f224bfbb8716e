#include <numerix/ResultPointContainerI.h>

#include <new>
#include <vector>

namespace {

// Far beyond any crossing list; guards against a wild index.
constexpr int kMaxEntries = 1 << 24;

struct Entry {
    double point[3] = {0.0, 0.0, 0.0};
    bool hasPoint = false;
    int kind = -1;
    int count = 0;
    int ids[ResultPointContainerI::kMaxIds] = {-1, -1, -1, -1};
    bool hasInformation = false;
    double parameter = 0.0;
    bool hasParameter = false;
};

class ResultPointContainer final : public ResultPointContainerI {
public:
    void clear() override { m_entries.clear(); }
    int getCount() const override { return static_cast<int>(m_entries.size()); }

    bool setPoint(int index, const double* point) override {
        Entry* e = slot(index);
        if (!e || !point) return false;
        for (int i = 0; i < 3; ++i) e->point[i] = point[i];
        e->hasPoint = true;
        return true;
    }
    bool getPoint(int index, double* point) const override {
        const Entry* e = find(index);
        if (!e || !e->hasPoint || !point) return false;
        for (int i = 0; i < 3; ++i) point[i] = e->point[i];
        return true;
    }
    bool setInformation(int index, int kind, int count, const int* ids) override {
        if (count < 0 || count > kMaxIds || (count > 0 && !ids)) return false;
        Entry* e = slot(index);
        if (!e) return false;
        e->kind = kind;
        e->count = count;
        for (int i = 0; i < kMaxIds; ++i) e->ids[i] = i < count ? ids[i] : -1;
        e->hasInformation = true;
        return true;
    }
    bool getInformation(int index, int& kind, int& count, int* ids) const override {
        const Entry* e = find(index);
        if (!e || !e->hasInformation) return false;
        kind = e->kind;
        count = e->count;
        if (ids)
            for (int i = 0; i < kMaxIds; ++i) ids[i] = e->ids[i];
        return true;
    }
    bool setParameter(int index, double parameter) override {
        Entry* e = slot(index);
        if (!e) return false;
        e->parameter = parameter;
        e->hasParameter = true;
        return true;
    }
    bool getParameter(int index, double& parameter) const override {
        const Entry* e = find(index);
        if (!e || !e->hasParameter) return false;
        parameter = e->parameter;
        return true;
    }

private:
    Entry* slot(int index) {
        if (index < 0 || index >= kMaxEntries) return nullptr;
        try {
            if (static_cast<std::size_t>(index) >= m_entries.size()) m_entries.resize(static_cast<std::size_t>(index) + 1);
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        return &m_entries[static_cast<std::size_t>(index)];
    }
    const Entry* find(int index) const {
        if (index < 0 || static_cast<std::size_t>(index) >= m_entries.size()) return nullptr;
        return &m_entries[static_cast<std::size_t>(index)];
    }

    std::vector<Entry> m_entries;
};

} // namespace

ResultPointContainerI::~ResultPointContainerI() = default;

ResultPointContainerI* createResultPointContainer() { return new (std::nothrow) ResultPointContainer(); }

void deleteResultPointContainer(ResultPointContainerI* container) { delete container; }
