#include "meshprep/PrepDriver.h"

#include "driver/TraceLog.h"
#include "meshprep/MeshNeigh.h"
#include "meshprep/Simplify.h"
#include "meshprep/Smoothing.h"

#include <cmath>
#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr int kBadSwitch = 9;

double shortEdgeRate(const MeshData& m, double mean) {
    std::int32_t live = 0;
    std::int32_t shortOnes = 0;
    for (std::int32_t e = 0; e < m.numed; ++e) {
        const MeshEdge& ed = m.edlist[e];
        if (ed.flag == 0) {
            continue;
        }
        ++live;
        const MeshVrtx& a = m.vxlist[ed.vx0];
        const MeshVrtx& b = m.vxlist[ed.vx1];
        const double s = (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z);
        const double d = s > 1e-100 ? std::sqrt(s) : 0.0;
        if (d < 0.5 * mean) {
            ++shortOnes;
        }
    }
    return live > 0 ? static_cast<double>(shortOnes) / live : 0.0;
}

double meanLength(const MeshData& m) {
    double lo = 0, hi = 0, mean = 0;
    mesh3CalcEdgeLength(m, &lo, &hi, &mean);
    return mean;
}

int simplifyWithForm(const MeshData& mesh, const std::uint8_t* flags, std::int32_t f1, double r1, std::int32_t f2,
                     double r2, double tol, MeshData* out, std::int32_t* map) {
    std::vector<float> form;
    try {
        form.assign(6 * static_cast<std::size_t>(mesh.numvx > 0 ? mesh.numvx : 1), 0.0f);
    } catch (const std::bad_alloc&) {
        return 1;
    }
    mesh3GenInitForm(mesh, form.data());
    return mesh3SimpleMeshData(mesh, flags, form.data(), f1, r1, f2, r2, tol, out, map);
}

} // namespace

int mesh3CalcEdgeLength(const MeshData& mesh, double* minlen, double* maxlen, double* meanlen) {
    return polyCalcEdgeLength(mesh, minlen, maxlen, meanlen);
}

int mesh3GenInitForm(const MeshData& m, float* form) {
    dbgSnapStart(22112, "mesh3GenInitForm");
    std::memset(form, 0, sizeof(float) * 6 * static_cast<std::size_t>(m.numvx > 0 ? m.numvx : 0));
    std::vector<std::int32_t> a(256), b(256), c(256);
    for (std::int32_t i = 0; i < m.numvx; ++i) {
        const MeshVrtx& v = m.vxlist[i];
        if (v.flag == 0) {
            continue;
        }
        form[6 * i] = static_cast<float>(v.x);
        form[6 * i + 1] = static_cast<float>(v.y);
        form[6 * i + 2] = static_cast<float>(v.z);
        std::int32_t n = 0;
        double area = 0, nrm[3] = {0, 0, 0};
        if (polyCalcVrtxNormVec(m, i, 256, &n, &area, nrm, a.data(), b.data(), c.data()) == 0) {
            for (int k = 0; k < 3; ++k) {
                form[6 * i + 3 + k] = static_cast<float>(nrm[k]);
            }
        }
    }
    dbgSnapEnd();
    return 0;
}

int superSimpleMeshData(const MeshData& mesh, const std::uint8_t* flags, const SysPara& sys, const SegPara& seg,
                        const SuperPara& super, MeshData* out, std::int32_t* map) {
    dbgSnapStart(30112, "superSimpleMeshData");
    dbgSnapInt("super.optmzflg=", super.optmzflg);
    dbgSnapInt("super.smoothflg=", super.smoothflg);
    dbgSnapInt("super.quickflg=", super.quickflg);
    dbgSnapDbl("super.quickval=", super.quickval);
    const double m = meanLength(mesh);
    dbgSnapDbl("init_meanlen=", m);
    dbgSnapDbl("minirate=", shortEdgeRate(mesh, m));
    const double L = super.maxmeanlen;
    bool on = false;
    double v = 1.0;
    if (L >= m && L > 0.0) {
        on = true;
        v = m / L;
        if (super.quickflg != 0) {
            v *= super.quickval;
        }
    } else if (L >= m) {
        // a zero bound against a mesh without edges: nothing to reduce
        on = true;
        v = 1.0;
    } else if (super.quickflg != 0) {
        on = true;
        v = super.quickval;
    }
    dbgSnapInt("optmzflg=", on ? 1 : 0);
    dbgSnapDbl("optmzval=", v);
    double evenval = 1.0;
    double unevenrate = 1.0;
    if (on) {
        if (v > 0.4) {
            evenval = 1.0;
            unevenrate = v * v;
        } else {
            evenval = v * v / 0.4;
            unevenrate = 0.4;
        }
        dbgSnapDbl("evenval=", evenval);
        dbgSnapDbl("unevenrate=", unevenrate);
    }
    std::int32_t f1 = 0, f2 = 0;
    double r1 = 1.0, r2 = 1.0;
    if (super.optmzflg == 1) {
        f1 = f2 = on ? 1 : 0;
        r1 = on ? evenval : 1.0;
        r2 = on ? unevenrate : 1.0;
        dbgSnapInt("opt1flg=", f1);
        dbgSnapDbl("opt1rate=", r1);
        dbgSnapInt("opt2flg=", f2);
        dbgSnapDbl("opt2rate=", r2);
    } else if (super.optmzflg == 2) {
        f1 = super.opt1flg;
        r1 = super.opt1rate;
        f2 = super.opt2flg;
        r2 = super.opt2rate;
    }
    dbgSnapDbl("simplerate=", r1 * r2);
    const std::int32_t o = super.optmzflg;
    const std::int32_t s = super.smoothflg;
    int st = 0;
    if (o < 0 || s < 0) {
        dbgSnapMessage("error: a negative super.optmzflg or super.smoothflg selects no working mesh", true);
        st = kBadSwitch;
    } else if (o == 0) {
        st = s == 0 ? mesh3CopyMeshData(mesh, out)
                    : mesh3SmoothNewPolygon(mesh, sys.character, seg.pinangle, &super.smoother, out);
        if (st == 0) {
            for (std::int32_t i = 0; i < mesh.numlp; ++i) {
                map[i] = i;
            }
        }
    } else if (s == 0) {
        st = simplifyWithForm(mesh, flags, f1, r1, f2, r2, super.optmztol, out, map);
    } else {
        MeshData mid;
        st = simplifyWithForm(mesh, flags, f1, r1, f2, r2, super.optmztol, &mid, map);
        if (st == 0) {
            st = mesh3SmoothNewPolygon(mid, sys.character, seg.pinangle, &super.smoother, out);
        }
        mesh3FreMeshData(&mid);
    }
    if (st == 0) {
        dbgSnapDbl("last_meanlen=", meanLength(*out));
    } else {
        dbgSnapError(30112, st);
    }
    dbgSnapEnd();
    return st;
}

int superGenSimpleMesh(const MeshData& mesh, const std::uint8_t* flags, const SuperPara& super, MeshData* out,
                       std::int32_t* map) {
    dbgSnapStart(30112, "superGenSimpleMesh");
    *out = MeshData{};
    const double m = meanLength(mesh);
    dbgSnapDbl("init_meanlen=", m);
    dbgSnapDbl("minirate=", shortEdgeRate(mesh, m));
    dbgSnapInt("initopt1flg=", super.initopt1flg);
    dbgSnapDbl("initopt1rate=", super.initopt1rate);
    dbgSnapInt("initopt2flg=", super.initopt2flg);
    dbgSnapDbl("initopt2rate=", super.initopt2rate);
    dbgSnapDbl("initsimplerate=", super.initopt1rate * super.initopt2rate);
    const int st = simplifyWithForm(mesh, flags, super.initopt1flg, super.initopt1rate, super.initopt2flg,
                                    super.initopt2rate, super.optmztol, out, map);
    if (st == 0) {
        dbgSnapDbl("last_meanlen=", meanLength(*out));
    } else {
        dbgSnapError(30112, st);
    }
    dbgSnapEnd();
    return st;
}
