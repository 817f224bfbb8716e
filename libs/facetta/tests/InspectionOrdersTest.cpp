// Inspection orders: kinds, defaults, parameter sets, copies and the failure
// of an accessor for a parameter the order does not have.
#include <facetta/PolyInspectOrders.h>

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>

using namespace Facetta;

namespace {

constexpr PolyInspectMode kDetect = PolyInspectMode::Detect;
constexpr PolyInspectMode kCorrect = PolyInspectMode::Correct;

// What a call answers, or the message it throws.
std::string answer(const std::function<std::string()>& call) {
    try {
        return call();
    } catch (const std::runtime_error& e) {
        return std::string("throws: ") + e.what();
    }
}

template <class... T>
std::string text(const T&... values) {
    std::ostringstream out;
    ((out << values << ' '), ...);
    std::string s = out.str();
    if (!s.empty()) s.pop_back();
    return s;
}

std::string kind(const PolyInspectOrderI& order) {
    return text(static_cast<int>(order.identity()), static_cast<int>(order.getMode()));
}

std::string hole(const PolyInspectOrderI& order) {
    bool fair = true, easy = true, shell = true;
    order.getFillingMode(fair, easy, &shell);
    return text(fair, easy, shell, order.getNumber(), order.getThreshold());
}

std::string isect(const PolyInspectOrderI& order) {
    const auto [boundary, tolerance, number, flag] = order.getIsectParam();
    return text(boundary, tolerance, number, flag);
}

} // namespace

TEST(InspectionOrders, AnswersPerOrder) {
    struct Case {
        const char* name;
        std::function<std::string()> call;
        std::string expected;
    };
    const Case cases[] = {
        // Kind and mode of every order, default and with a mode.
        {"outer loop", [] { return kind(PolyOuterLoopOrder()); }, "0 0"},
        {"orientation", [] { return kind(PolyNrmOrientationOrder(kCorrect)); }, "1 1"},
        {"t-junction", [] { return kind(PolyTJunctionOrder()); }, "2 0"},
        {"short edge", [] { return kind(PolyShortEdgeOrder(kCorrect, 0.1)); }, "3 1"},
        {"small face", [] { return kind(PolySmallFaceOrder()); }, "4 0"},
        {"skewed face", [] { return kind(PolySkewedFaceOrder()); }, "5 0"},
        {"non-manifold", [] { return kind(PolyNonManifoldOrder()); }, "6 0"},
        {"hole", [] { return kind(PolyHoleOrder()); }, "7 0"},
        {"folded face", [] { return kind(PolyFoldedFaceOrder()); }, "8 0"},
        {"small shell", [] { return kind(PolySmallShellOrder()); }, "9 0"},
        {"lapped shell", [] { return kind(PolyLappedShellOrder()); }, "10 0"},
        {"self-intersection", [] { return kind(PolySelfIntersectionOrder(kCorrect, 3, true)); }, "11 1"},
        {"sharp fold", [] { return kind(PolySharpFoldOrder()); }, "12 0"},
        // Defaults.
        {"t-junction threshold", [] { return text(PolyTJunctionOrder().getThreshold()); }, "0.01"},
        {"short edge threshold", [] { return text(PolyShortEdgeOrder().getThreshold()); }, "0.05"},
        {"folded face angle", [] { return text(PolyFoldedFaceOrder().getThreshold()); }, "150"},
        {"small face defaults",
         [] {
             PolySmallFaceOrder o;
             return text(o.getThreshold(), o.getDihedralAngle());
         },
         "0.01 180"},
        {"small face without angle", [] { return text(PolySmallFaceOrder(kCorrect, 0.2).getDihedralAngle()); }, "180"},
        {"small face with angle", [] { return text(PolySmallFaceOrder(kCorrect, 0.2, 170).getDihedralAngle()); },
         "170"},
        {"default hole", [] { return hole(PolyHoleOrder()); }, "0 0 0 -1 0.05"},
        {"hole parameters", [] { return hole(PolyHoleOrder(kCorrect, true, 10, 0.2, false, true)); }, "1 0 1 10 0.2"},
        {"hole filling mode without shell",
         [] {
             bool fair = true, easy = true;
             PolyHoleOrder().getFillingMode(fair, easy, nullptr);
             return text(fair, easy);
         },
         "0 0"},
        {"small shell defaults",
         [] {
             PolySmallShellOrder o;
             return text(static_cast<int>(o.getSmallShellMode()), o.getNumber());
         },
         "2 5"},
        {"non-manifold defaults",
         [] {
             PolyNonManifoldOrder o;
             return text(o.getThreshold(), static_cast<int>(o.getNmAdjustMode()));
         },
         "0 1"},
        {"sharp fold defaults",
         [] {
             PolySharpFoldOrder o;
             int detect = -1;
             bool iteration = false;
             o.getSharpFoldMode(detect, iteration);
             return text(o.getThreshold(), detect, iteration);
         },
         "150 2 1"},
        // The self-intersection order's two parameter sets.
        {"isect default", [] { return isect(PolySelfIntersectionOrder()); }, "0 0.01 5 1"},
        {"isect boundary set", [] { return isect(PolySelfIntersectionOrder(kDetect, 7, false)); }, "1 0 7 0"},
        {"isect tolerance set put in force",
         [] {
             PolySelfIntersectionOrder o(kDetect, 7, false);
             o.setIsectParam(0.02, 3, true);
             return isect(o);
         },
         "0 0.02 3 1"},
        {"isect boundary set kept while not in force",
         [] {
             PolySelfIntersectionOrder o(kDetect, 7, true);
             o.setIsectParam(0.02, 3, false);
             o.setIsectParam(9, false);
             PolySelfIntersectionOrder copy;
             copy = o;
             copy.setIsectParam(0.5, 1, true);
             return isect(o) + " / " + isect(copy) + " / " + isect(PolySelfIntersectionOrder(copy));
         },
         "1 0 9 0 / 0 0.5 1 1 / 0 0.5 1 1"},
        // Copies carry the mode and every parameter.
        {"hole copy",
         [] {
             PolyHoleOrder o(kCorrect, true, 12, 0.3, true, false);
             PolyHoleOrder assigned;
             assigned = o;
             return kind(PolyHoleOrder(o)) + " " + hole(assigned);
         },
         "7 1 1 1 0 12 0.3"},
        // Accessors of parameters an order does not have.
        {"outer loop threshold", [] { return text(PolyOuterLoopOrder().getThreshold()); },
         "throws: PolyInspectOrderI::getThreshold: unimplemented"},
        {"orientation threshold", [] { return text(PolyNrmOrientationOrder().getThreshold()); },
         "throws: PolyInspectOrderI::getThreshold: unimplemented"},
        {"orientation set threshold",
         [] {
             PolyNrmOrientationOrder().setThreshold(1.0);
             return std::string();
         },
         "throws: setThreshold: unimplemented"},
        {"small shell threshold", [] { return text(PolySmallShellOrder().getThreshold()); },
         "throws: PolyInspectOrderI::getThreshold: unimplemented"},
        {"t-junction number", [] { return text(PolyTJunctionOrder().getNumber()); },
         "throws: getNumber: unimplemented"},
        {"hole adjust mode", [] { return text(static_cast<int>(PolyHoleOrder().getNmAdjustMode())); },
         "throws: getNmAdjustMode: unimplemented"},
        {"sharp fold filling mode",
         [] {
             bool fair = false, easy = false;
             PolySharpFoldOrder().getFillingMode(fair, easy, nullptr);
             return std::string();
         },
         "throws: getFillingMode: unimplemented"},
        {"lapped shell small-shell mode",
         [] {
             PolyLappedShellOrder().setSmallShellMode(PolySmallShellMethod::KeepLargest);
             return std::string();
         },
         "throws: setSmallShellMode: unimplemented"},
        {"non-manifold dihedral angle", [] { return text(PolyNonManifoldOrder().getDihedralAngle()); },
         "throws: getDihedralAngle: unimplemented"},
        {"hole isect parameters", [] { return isect(PolyHoleOrder()); }, "throws: getIsectParam: unimplemented"},
        {"small face set isect boundary set",
         [] {
             PolySmallFaceOrder().setIsectParam(3, true);
             return std::string();
         },
         "throws: setIsectParam: unimplemented"},
        {"folded face sharp-fold mode",
         [] {
             int detect = 0;
             bool iteration = false;
             PolyFoldedFaceOrder().getSharpFoldMode(detect, iteration);
             return std::string();
         },
         "throws: getSharpFoldMode: unimplemented"},
    };
    for (const Case& c : cases) EXPECT_EQ(answer(c.call), c.expected) << c.name;
}
