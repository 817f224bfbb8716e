#pragma once

#include "segmentation/SegmentMesh.h"

#include <queue>
#include <vector>

namespace Facetta {

struct VSAProxyS {
    std::vector<int> faces;
    PlaneProxyS plane;
};

// Variational shape approximation with planar proxies and the area-weighted
// normal deviation as error.
class FACETTA_EXPORT VSAPartitioner {
public:
    explicit VSAPartitioner(const SegmentMeshS& mesh);

    // Seeds up to count proxies, each at the face worst approximated so far;
    // stops early when that face deviates per unit area less than threshold.
    void seed(int count, double threshold);
    // Any region face that no seed's flood reached.
    bool unreached() const { return m_unreached; }
    // Partition and refit, count times.
    void iterate(int count);
    // The proxies' faces, seed first, then in order of assignment.
    std::vector<std::vector<long>> groups() const;
    // The proxies' faces as ints.
    std::vector<std::vector<int>> faceGroups() const;

    double error(int face, const PlaneProxyS& plane) const;

private:
    struct EntryS {
        int face;
        int proxy;
        double error;
    };
    struct Later {
        bool operator()(const EntryS& a, const EntryS& b) const { return a.error > b.error; }
    };

    void partition();
    void refit();
    void pushNeighbours(int face, int proxy);

    const SegmentMeshS& m_mesh;
    std::vector<VSAProxyS> m_proxies;
    std::vector<char> m_assigned;
    std::priority_queue<EntryS, std::vector<EntryS>, Later> m_queue;
    bool m_unreached = false;
};

} // namespace Facetta
