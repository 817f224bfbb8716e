#include "deform/IncrementalTPSDeformer.h"

#include <flexora/ConstraintStorage.h>
#include <flexora/TPSDeformer.h>
#include <numerix/LoggerI.h>
#include <numerix/ProcessAnnotationMapI.h>

#include <chrono>
#include <cmath>
#include <new>
#include <sstream>

namespace Flexora {

namespace {

constexpr const char* kName = "Flexora::IncrementalTPSDeformer::solve";
// Tree depth opened for the first solve.
constexpr int kInitialDepth = 10;

struct Trace {
    LoggerI& logger = GetLogger(nullptr);
    bool on = logger.isEnabled(kName);
    template <typename... Args>
    void line(int level, const wchar_t* format, Args... args) const {
        if (on) logger.printLine(level, format, args...);
    }
};

void snapoutPoints(const Trace& trace, const std::vector<Numerix::PointT<double, 3>>& before,
                   const std::vector<Numerix::PointT<double, 3>>& after, const std::vector<double>* stiffness,
                   const std::vector<double>& tolerances, const char* toleranceKey) {
    if (!trace.on) return;
    trace.line(eLogLevelInfo, L"--- begin snapout input constraints ---");
    trace.line(eLogLevelInfo, L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    trace.line(eLogLevelInfo, L"<constraint_body>");
    for (std::size_t i = 0; i < before.size(); ++i) {
        const double tol = i < tolerances.size() ? tolerances[i] : 0.0;
        const double stf = stiffness && i < stiffness->size() ? (*stiffness)[i] : 0.0;
        trace.line(eLogLevelInfo, L"\t<constraint type=\"displace\" %S=\"%.4f\" stiffness=\"%.4f\">", toleranceKey, tol,
                   stf);
        trace.line(eLogLevelInfo, L"\t\t<before>");
        trace.line(eLogLevelInfo, L"\t\t\t<point x=\"%.4f\" y=\"%.4f\" z=\"%.4f\"/>", before[i][0], before[i][1],
                   before[i][2]);
        trace.line(eLogLevelInfo, L"\t\t</before>");
        trace.line(eLogLevelInfo, L"\t\t<after>");
        if (i < after.size())
            trace.line(eLogLevelInfo, L"\t\t\t<point x=\"%.4f\" y=\"%.4f\" z=\"%.4f\"/>", after[i][0], after[i][1],
                       after[i][2]);
        trace.line(eLogLevelInfo, L"\t\t</after>");
        trace.line(eLogLevelInfo, L"\t</constraint>");
    }
    trace.line(eLogLevelInfo, L"</constraint_body>");
    trace.line(eLogLevelInfo, L"--- end snapout input constraints ---");
}

void annotatePoorAccuracy(const BVHEvaluationResultS& worst) {
    PAnnotation::ProcessAnnotationMapI* map = PAnnotation::ProcessAnnotationMapI::getProcessAnnotationMap();
    if (!map || !map->isEnabled(PAnnotation::eAnnotationDeformPosition)) return;
    std::wostringstream text;
    text << L"deform_volume_poor_accuracy" << L':' << worst.error;
    map->addTextAnnotation(PAnnotation::eAnnotationDeformPosition, text.str(), std::wstring());
}

template <typename Make>
std::unique_ptr<BVHConstraintStorageI> makeTree(Make make) {
    try {
        return std::unique_ptr<BVHConstraintStorageI>(make());
    } catch (const std::exception&) {
        return nullptr;
    }
}

} // namespace

IncrementalTPSDeformerI::~IncrementalTPSDeformerI() = default;
IncrementalTPSDeformer::~IncrementalTPSDeformer() = default;

IncrementalTPSDeformerI* IncrementalTPSDeformer::create() {
    return new (std::nothrow) IncrementalTPSDeformer();
}

bool IncrementalTPSDeformer::setMaxConstraintCount(int count) {
    if (count <= 0) return false;
    m_maxConstraints = count;
    return true;
}

bool IncrementalTPSDeformer::setMinimumStiffness(double stiffness) {
    if (!(stiffness >= 0.0)) return false;
    m_minimumStiffness = stiffness;
    return true;
}

bool IncrementalTPSDeformer::setMaxIterationCount(std::uint64_t count) {
    if (count == 0) return false;
    m_maxIterations = count;
    return true;
}

bool IncrementalTPSDeformer::setSymmetryEnabled(bool enabled) {
    m_symmetry = enabled;
    return true;
}

bool IncrementalTPSDeformer::setSymmetryPlane(const Point3& origin, const Point3& unitNormal) {
    m_planeOrigin = origin;
    m_planeNormal = unitNormal;
    return true;
}

bool IncrementalTPSDeformer::setDeformMode(int mode) {
    m_deformMode = mode;
    return true;
}

int IncrementalTPSDeformer::solve(const ConstraintStorageI& constraints, const std::vector<double>* stiffness,
                                  const std::vector<double>& tolerances, VolumeFunctionI** out,
                                  ConstraintStorageI* work, std::vector<double>* stiffnessOut,
                                  ProgressManagerI* progress) {
    Trace trace;
    trace.line(eLogLevelInfo, L"--- begin %S ---", kName);
    if (trace.on) constraints.log(trace.logger, eLogLevelInfo);
    auto tree = makeTree([&] { return createBVHConstraintStorage(constraints, tolerances, stiffness); });
    if (!tree) trace.line(eLogLevelError, L"[line:%d] memory allocation for iBVHConstP was failed.", __LINE__);
    return iterate(std::move(tree), Input::Storage, out, work, stiffnessOut, progress);
}

int IncrementalTPSDeformer::solve(const std::vector<Point3>& before, const std::vector<Point3>& after,
                                  const std::vector<std::vector<std::int32_t>>& neighbours,
                                  const std::vector<double>* stiffness, const std::vector<double>& tolerances,
                                  VolumeFunctionI** out, ConstraintStorageI* work, std::vector<double>* stiffnessOut,
                                  ProgressManagerI* progress) {
    Trace trace;
    trace.line(eLogLevelInfo, L"--- begin %S ---", kName);
    snapoutPoints(trace, before, after, stiffness, tolerances, "torelance");
    trace.line(eLogLevelInfo, L"minimum stiffness = %.4f", m_minimumStiffness);
    // Mirrored constraints have no neighbour lists, so symmetry drops them.
    auto tree = makeTree([&] {
        return m_symmetry ? createBVHConstraintStorage(before, after, tolerances, stiffness)
                          : createBVHConstraintStorage(before, after, neighbours, tolerances, stiffness);
    });
    if (!tree) trace.line(eLogLevelError, L"[line:%d] memory allocation for iBVHConstP was failed.", __LINE__);
    return iterate(std::move(tree), Input::Neighbours, out, work, stiffnessOut, progress);
}

int IncrementalTPSDeformer::solve(const std::vector<Point3>& before, const std::vector<Point3>& after,
                                  const std::vector<double>* stiffness, const std::vector<double>& tolerances,
                                  VolumeFunctionI** out, ConstraintStorageI* work, std::vector<double>* stiffnessOut,
                                  ProgressManagerI* progress) {
    Trace trace;
    trace.line(eLogLevelInfo, L"--- begin %S ---", kName);
    snapoutPoints(trace, before, after, stiffness, tolerances, "tolerance");
    trace.line(eLogLevelInfo, L"minimum stiffness = %.4f", m_minimumStiffness);
    auto tree = makeTree([&] { return createBVHConstraintStorage(before, after, tolerances, stiffness); });
    if (!tree) trace.line(eLogLevelError, L"[line:%d] memory allocation for cBVHCnstStrgP was failed.", __LINE__);
    return iterate(std::move(tree), Input::Points, out, work, stiffnessOut, progress);
}

int IncrementalTPSDeformer::iterate(std::unique_ptr<BVHConstraintStorageI> tree, Input input, VolumeFunctionI** out,
                                    ConstraintStorageI* work, std::vector<double>* stiffnessOut,
                                    ProgressManagerI* progress) {
    Trace trace;
    const auto start = std::chrono::steady_clock::now();
    std::unique_ptr<ConstraintStorageI> ownWork;
    std::vector<double> ownStiffness;
    std::vector<double>& stiffness = stiffnessOut ? *stiffnessOut : ownStiffness;

    const auto run = [&]() -> int {
        if (!out) {
            trace.line(eLogLevelError, L"[line:%d] argument error.", __LINE__);
            return -3;
        }
        if (!tree) return -99;
        if (work) {
            work->clear();
        } else {
            ownWork = ConstraintStorage::createUnique();
            if (!ownWork) return -99;
            work = ownWork.get();
        }
        tree->setCostType(m_deformMode);
        if (m_symmetry && (!tree->setSymmetry(true) || !tree->setSymmetryPlane(m_planeOrigin, m_planeNormal)))
            return -50;
        if (const int st = tree->create(); st != 0) {
            trace.line(eLogLevelFailure, L"[line:%d] iBVHConstP->create() was failed. eStat = %d", __LINE__, st);
            return st;
        }
        tree->setMinimumStiffness(m_minimumStiffness);
        tree->getInitialConstraints(*work, stiffness, kInitialDepth, false);
        if (trace.on) tree->log(trace.logger, eLogLevelInfo);

        std::unique_ptr<TPSDeformerI> tps(TPSDeformer::create());
        if (!tps) return -99;
        tps->setMode(m_deformMode);

        std::unique_ptr<VolumeFunctionI> function;
        BVHEvaluationResultS worst;
        const auto handOut = [&] { *out = function.release(); };
        for (std::uint64_t k = 0;; ++k) {
            const int inUse = work->getNumberOfConstraints();
            if (k > 0 && (inUse >= m_maxConstraints || k >= m_maxIterations)) {
                handOut();
                annotatePoorAccuracy(worst);
                if (progress) progress->updateProgress(100);
                return 1;
            }
            if (progress) {
                if (progress->checkStopRequest()) return -101;
                progress->updateProgress(static_cast<int>(100 * k / m_maxIterations));
            }
            trace.line(eLogLevelInfo, L"iteration %d started. %d constraint included.", static_cast<int>(k), inUse);
            if (trace.on) {
                if (input == Input::Storage) {
                    for (int i = 0; i < inUse; ++i) {
                        const Point3* b = work->referG0Source(i, true);
                        const Point3* a = work->referG0Target(i, true);
                        trace.line(eLogLevelInfo, L"\t<constraint type=\"displace\" weight=\"%.4f\">",
                                   static_cast<std::size_t>(i) < stiffness.size() ? stiffness[i] : 0.0);
                        trace.line(eLogLevelInfo, L"\t\t<before>");
                        trace.line(eLogLevelInfo, L"\t\t\t<point x=\"%.4f\" y=\"%.4f\" z=\"%.4f\"/>", (*b)[0], (*b)[1],
                                   (*b)[2]);
                        trace.line(eLogLevelInfo, L"\t\t</before>");
                        trace.line(eLogLevelInfo, L"\t\t<after>");
                        trace.line(eLogLevelInfo, L"\t\t\t<point x=\"%.4f\" y=\"%.4f\" z=\"%.4f\"/>", (*a)[0], (*a)[1],
                                   (*a)[2]);
                        trace.line(eLogLevelInfo, L"\t\t</after>");
                        trace.line(eLogLevelInfo, L"\t</constraint>");
                    }
                } else {
                    work->log(trace.logger, eLogLevelInfo);
                    trace.line(eLogLevelInfo, L"--- beign snapout dStfnsAP ---");
                    for (double s : stiffness) trace.line(eLogLevelInfo, L"%.6f", s);
                    trace.line(eLogLevelInfo, L"--- end snapout dStfnsAP ---");
                }
            }
            if (const int st = tps->solve(*work, stiffness, function); st != 0) {
                trace.line(eLogLevelFailure, L"[line:%d] cApxRBFDfmrP->solve() was failed. eStat = %d", __LINE__, st);
                return st;
            }
            bool passed = false;
            const int st = tree->evaluteAndGetConstraints(*work, stiffness, worst, passed, *function, false);
            if (st == 1) {
                if (input == Input::Storage) trace.line(eLogLevelInfo, L"can't converge under the conditions.");
                handOut();
                annotatePoorAccuracy(worst);
                return 1;
            }
            if (st < 0) {
                trace.line(eLogLevelFailure, L"[line:%d] iBVHConstP->evaluteAndGetConstraints() was failed. eStat = %d",
                           __LINE__, st);
                return st;
            }
            trace.line(eLogLevelInfo, L"evaluted constraint was %d.", work->getNumberOfConstraints());
            if (passed) {
                trace.line(eLogLevelInfo, L"converged.");
                handOut();
                return st;
            }
        }
    };

    int status;
    try {
        status = run();
    } catch (const std::bad_alloc&) {
        status = -99;
    }
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    trace.line(eLogLevelInfo, L"process time was %d.", static_cast<int>(ms.count()));
    trace.line(eLogLevelInfo, L"return status : %d", status);
    trace.line(eLogLevelInfo, L"--- end %S ---", kName);
    return status;
}

} // namespace Flexora
