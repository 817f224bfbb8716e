#pragma once

// The cleaner page's order list turned into inspection orders, and the
// texts the page gets for small tolerances. Kept apart from the command so
// that both can be checked without a window.

#include <facetta/PolyInspectTypes.h>

#include <memory>
#include <string>
#include <vector>

namespace Facetta {
class PolyInspectOrderI;
}

namespace meshbench {

// What the order list reads besides the page text.
struct CleanOrderContext {
    bool selectedShellsOnly = false; // selection tab in selected-shells mode
    double modelTolerance = 0.01;
    double meanEdgeLength = 0.0; // used only when selectedShellsOnly
};

struct CleanOrderList {
    std::vector<std::unique_ptr<Facetta::PolyInspectOrderI>> orders;
    // The number field of the last hole entry (0 without one).
    int holeNumber = 0;
};

// Entries "name:p1:p2:p3:p4" separated by ","; unknown names are skipped.
CleanOrderList buildCleanOrders(const std::string& pageText, Facetta::PolyInspectMode mode,
                                const CleanOrderContext& context);

// Number of entries the text splits into (0 for an empty text).
std::size_t countCleanEntries(const std::string& pageText);

// Fixed notation with 2 - trunc(log10(tolerance)) decimals, trailing zeros
// removed: 1e-5 gives "0.00001".
std::string smallToleranceText(double value, double tolerance);

// Shape-list name of a result kind (0 to 14), empty outside.
const char* cleanResultListName(int index);
// Counter control of a kind, check (true) or repair set; "-" where none.
const char* cleanCounterName(int index, bool check);
// View distance the error list gets for a kind.
float cleanViewDistance(int index);
inline constexpr int kCleanResultLists = 15;

} // namespace meshbench
