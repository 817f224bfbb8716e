#pragma once

// What the two composite tracers share: the box test over all members and
// the leaf pass that keeps the items every member accepts.

#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/VolumeResultS.h>

#include <numerix/AABBT.h>

#include <cstdint>
#include <vector>

namespace Facetta::bvh {

// 0 when some member rules the node out, 2 when every member takes it whole,
// else 1. No member: 0.
template <class Member>
int combinedCheckBox(const std::vector<Member*>& members, const Numerix::AABBT<double, 3>& box) {
    if (members.empty()) return 0;
    int r = members.front()->checkBox(box);
    if (r == 0) return 0;
    for (std::size_t j = 1; j < members.size(); ++j) {
        const int d = members[j]->checkBox(box);
        if (d == 0) return 0;
        if (d == 1 && r == 2) r = 1;
    }
    return r;
}

// Appends {id, 0} for every id all members accept. A member's judge leaves
// its flags false from a failed read on without saying so; readAll reads the
// leaf's items first so that such a failure ends the search with its status.
template <class Member, class ReadAll>
int keepAccepted(const std::vector<Member*>& members, std::vector<std::vector<bool>>& flags,
                 const std::vector<std::int32_t>& ids, std::vector<VolumeResultS>& results, ReadAll&& readAll) {
    if (!members.empty()) {
        const int status = readAll();
        if (status != 0) return status;
    }
    flags.resize(members.size());
    for (std::size_t j = 0; j < members.size(); ++j) {
        flags[j].resize(ids.size(), false);
        members[j]->judge(ids, flags[j]);
    }
    for (std::size_t k = 0; k < ids.size(); ++k) {
        bool accepted = true;
        for (std::size_t j = 0; j < members.size() && accepted; ++j)
            accepted = k < flags[j].size() && flags[j][k];
        if (accepted) results.push_back(VolumeResultS{ids[k], 0});
    }
    return 0;
}

// Hands the search's sources to every member in order; a negative status
// stops there. The result is that of the last member called.
template <class Member, class Start>
int startMembers(const std::vector<Member*>& members, std::vector<std::vector<bool>>& flags, Start&& start) {
    int status = 0;
    for (Member* member : members) {
        status = start(*member);
        if (status < 0) return status;
    }
    flags.resize(members.size());
    return status;
}

// Reads every corner of the faces; the first failing status.
inline int readFaces(PolyHedronI* mesh, PointCloudI* cloud, const std::vector<std::int32_t>& ids) {
    if (!mesh || !cloud) return -9;
    for (std::int32_t id : ids) {
        std::int32_t vids[4];
        int count = 0;
        int status = mesh->getVerticesOfFace(id, count, vids, false);
        for (int k = 0; status == 0 && k < count && k < 4; ++k) {
            double p[3];
            status = cloud->getCoordinatesOfPoint(vids[k], p, false);
        }
        if (status != 0) return status;
    }
    return 0;
}

inline int readPoints(PointCloudI* cloud, const std::vector<std::int32_t>& ids) {
    if (!cloud) return -9;
    for (std::int32_t id : ids) {
        double p[3];
        const int status = cloud->getCoordinatesOfPoint(id, p, false);
        if (status != 0) return status;
    }
    return 0;
}

} // namespace Facetta::bvh
