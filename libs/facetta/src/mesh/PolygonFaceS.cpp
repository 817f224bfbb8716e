#include <facetta/PolygonFaceS.h>

namespace Facetta {

namespace {

int firstPosition(const std::int32_t (&ids)[4], std::int32_t v) {
    for (int p = 0; p < 4; ++p)
        if (ids[p] == v) return p;
    return -1;
}

} // namespace

std::int32_t PolygonFaceS::succeedingVertex(std::int32_t v) const {
    switch (firstPosition(mVtxId, v)) {
    case 0: return mVtxId[1];
    case 1: return mVtxId[2];
    case 2: return isTetragon() ? mVtxId[3] : mVtxId[0];
    case 3: return mVtxId[0];
    default: return -1;
    }
}

std::int32_t PolygonFaceS::previousVertex(std::int32_t v) const {
    const int p = firstPosition(mVtxId, v);
    if (p < 0) return -1;
    return p > 0 ? mVtxId[p - 1] : mVtxId[3];
}

bool PolygonFaceS::aroundVertex(std::int32_t& prev, std::int32_t& next, std::int32_t v) const {
    const int n = getNumberOfVertex();
    for (int p = 0; p < n; ++p) {
        if (mVtxId[p] == v) {
            prev = mVtxId[p == 0 ? n - 1 : p - 1];
            next = mVtxId[p == n - 1 ? 0 : p + 1];
            return true;
        }
    }
    return false;
}

bool PolygonFaceS::aroundVertexIndex(int& prev, int& next, int p) const {
    const int n = getNumberOfVertex();
    if (p < 0 || p >= n) return false;
    prev = p == 0 ? n - 1 : p - 1;
    next = p == n - 1 ? 0 : p + 1;
    return true;
}

void PolygonFaceS::upsideDown() {
    if (isTetragon()) {
        const std::int32_t t = mVtxId[1];
        mVtxId[1] = mVtxId[3];
        mVtxId[3] = t;
    } else {
        const std::int32_t b = mVtxId[1];
        mVtxId[1] = mVtxId[2];
        mVtxId[2] = b;
        mVtxId[3] = b;
    }
}

void PolygonFaceS::quad2Tria() {
    if (isTriangle()) return;
    std::int32_t* v = mVtxId;
    if (v[0] == v[1]) { // (a, a, c, d) -> (a, c, d, d)
        v[1] = v[2];
        v[2] = v[3];
    } else if (v[1] == v[2]) { // (a, b, b, d) -> (a, b, d, d)
        v[2] = v[3];
    } else if (v[3] == v[0]) { // (a, b, c, a) -> (a, b, c, c)
        v[3] = v[2];
    }
}

} // namespace Facetta
