#include "commands/CleanOrderList.h"

#include <basekit/CommonUtility.h>
#include <facetta/PolyInspectOrders.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace meshbench {

namespace {

struct Fields {
    std::vector<std::string> texts;
    const std::string& at(std::size_t index) const
    {
        static const std::string empty;
        return index < texts.size() ? texts[index] : empty;
    }
    bool has(std::size_t index) const { return index < texts.size(); }
    double real(std::size_t index) const { return std::strtod(at(index).c_str(), nullptr); }
    int integer(std::size_t index) const { return std::atoi(at(index).c_str()); }
    bool flag(std::size_t index) const { return at(index) == "true"; }
};

struct ResultKindRow {
    const char* listName;
    const char* checkCounter;
    const char* repairCounter;
    float viewDistance;
};

// Indexed by the result kind; 13 and 14 are the hole repair's own lists.
const ResultKindRow kKinds[kCleanResultLists] = {
    {"OuterLoop", "-", "-", 0.1f},
    {"NrmOrientation", "pb1", "pa1", 0.1f},
    {"TJunction", "pb2", "pa2", 0.15f},
    {"ShortEdge", "-", "-", 0.1f},
    {"SmallFace", "pb3", "pa3", 0.1f},
    {"SkewedFace", "-", "-", 0.1f},
    {"NonManifold", "pb4", "pa4", 0.1f},
    {"Hole", "pb5", "pa5", 0.1f},
    {"FoldedFace", "pb6", "pa6", 0.075f},
    {"SmallShell", "pb7", "pa7", 0.075f},
    {"LappedShell", "pb8", "pa8", 0.075f},
    {"SelfIntersection", "pb9", "pa9", 0.1f},
    {"SharpFold", "pb10", "pa10", 0.1f},
    {"UnColoredHole", "-", "-", 0.1f},
    {"LargeHole", "-", "-", 0.1f},
};

} // namespace

std::size_t countCleanEntries(const std::string& pageText)
{
    return split(pageText, ',').size();
}

CleanOrderList buildCleanOrders(const std::string& pageText, Facetta::PolyInspectMode mode,
                                const CleanOrderContext& context)
{
    using namespace Facetta;
    CleanOrderList list;
    bool haveTJunction = false;
    double tJunctionValue = 0.0;
    bool haveSmallFace = false;
    double smallFaceValue = 0.0;
    int shellNumber = 5;
    for (const std::string& entry : split(pageText, ',')) {
        Fields f{split(entry, ':')};
        const std::string& name = f.at(0);
        PolyInspectOrderI* order = nullptr;
        if (name == "PolyNrmOrientationOrder") {
            order = new PolyNrmOrientationOrder(mode);
        } else if (name == "PolyTJunctionOrder") {
            tJunctionValue = f.real(1);
            haveTJunction = true;
            order = new PolyTJunctionOrder(mode, tJunctionValue);
        } else if (name == "PolySmallFaceOrder") {
            double threshold = f.real(1);
            // A zero divisor would give an infinite threshold: the typed value stands then.
            if (context.selectedShellsOnly && f.real(3) > 0.0)
                threshold = context.meanEdgeLength / f.real(3);
            order = new PolySmallFaceOrder(mode, threshold, f.real(2));
            smallFaceValue = f.real(1);
            haveSmallFace = true;
        } else if (name == "PolyNonManifoldOrder") {
            const double threshold = 0.5 * (haveTJunction ? tJunctionValue : context.modelTolerance);
            const bool adjust = !f.has(1) || f.flag(1);
            order = new PolyNonManifoldOrder(mode, threshold,
                                             adjust ? PolyNonManifoldAdjustMode::NmAdjustAllCopies
                                                    : PolyNonManifoldAdjustMode::NmAdjustNone);
        } else if (name == "PolyHoleOrder") {
            list.holeNumber = f.integer(3);
            const double threshold = haveTJunction ? tJunctionValue : 5.0 * context.modelTolerance;
            order = new PolyHoleOrder(mode, f.integer(1) == 1, f.integer(3), threshold, f.flag(4), f.flag(2));
        } else if (name == "PolyFoldedFaceOrder") {
            order = new PolyFoldedFaceOrder(mode, f.real(1));
        } else if (name == "PolySmallShellOrder") {
            const int method = f.integer(1) + 1;
            const int number = method == 1 ? f.integer(3) : f.integer(2);
            shellNumber = f.integer(2);
            order = new PolySmallShellOrder(mode, static_cast<PolySmallShellMethod>(method), number);
        } else if (name == "PolyLappedShellOrder") {
            order = new PolyLappedShellOrder(mode, f.real(1));
        } else if (name == "PolySelfIntersectionOrder") {
            if (f.flag(3))
                order = new PolySelfIntersectionOrder(mode, 100, true);
            else
                order = new PolySelfIntersectionOrder(mode, haveSmallFace ? smallFaceValue : f.real(2), shellNumber,
                                                      f.flag(1));
        } else if (name == "PolySharpFoldOrder") {
            order = new PolySharpFoldOrder(mode, f.integer(1), f.real(2), f.flag(3));
        }
        if (order != nullptr)
            list.orders.emplace_back(order);
    }
    return list;
}

std::string smallToleranceText(double value, double tolerance)
{
    int decimals = 2 - static_cast<int>(std::trunc(std::log10(tolerance)));
    if (decimals < 0)
        decimals = 0;
    if (decimals > 40)
        decimals = 40;
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string text = buffer;
    if (text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0')
            text.pop_back();
        if (!text.empty() && text.back() == '.')
            text.pop_back();
    }
    return text;
}

const char* cleanResultListName(int index)
{
    return index >= 0 && index < kCleanResultLists ? kKinds[index].listName : "";
}

const char* cleanCounterName(int index, bool check)
{
    if (index < 0 || index >= 13)
        return "-";
    return check ? kKinds[index].checkCounter : kKinds[index].repairCounter;
}

float cleanViewDistance(int index)
{
    return index >= 0 && index < kCleanResultLists ? kKinds[index].viewDistance : 0.1f;
}

} // namespace meshbench
