#pragma once

namespace Vectora::detail {

// Canonical form of a conic A x^2 + B xy + C y^2 + D x + E y + F = 0.
//
// The conic is turned onto its principal axes and moved to its centre (or, for
// a parabola, its vertex); the canonical curve is then placed back by
//   plane point = R(angle) * canonical point + (tx, ty).
// A conic already centred on its axes keeps the identity placement.
struct ConicCanonicalForm {
    int form = 0;                  // 0 ellipse, 1 hyperbola, 2 parabola
    double p[4] = {0, 0, 0, 0};    // form parameters
    double cosAngle = 1.0, sinAngle = 0.0;
    double tx = 0.0, ty = 0.0;

    bool isIdentityPlacement() const { return cosAngle == 1.0 && sinAngle == 0.0 && tx == 0.0 && ty == 0.0; }
};

class ConicClassifier {
public:
    // False when the coefficients describe no ellipse, hyperbola or parabola
    // with real points (empty set, a pair of lines, a line, nothing at all).
    static bool classify(const double* coefficients, ConicCanonicalForm& out);
};

} // namespace Vectora::detail
