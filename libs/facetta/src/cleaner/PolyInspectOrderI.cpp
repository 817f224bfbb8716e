// The order base: the mode, and the accessors of parameters an order does not
// have, which fail loudly instead of answering with a made-up value.
#include <facetta/PolyInspectOrderI.h>

#include <stdexcept>

namespace Facetta {

namespace {

[[noreturn]] void unimplemented(const char* text) { throw std::runtime_error(text); }

} // namespace

PolyInspectOrderI::PolyInspectOrderI() : m_mode(PolyInspectMode::Detect) {}

PolyInspectOrderI::PolyInspectOrderI(PolyInspectMode mode) : m_mode(mode) {}

PolyInspectOrderI::PolyInspectOrderI(const PolyInspectOrderI& other) = default;

PolyInspectOrderI& PolyInspectOrderI::operator=(const PolyInspectOrderI& other) = default;

PolyInspectOrderI::~PolyInspectOrderI() = default;

PolyInspectMode PolyInspectOrderI::getMode() const { return m_mode; }

void PolyInspectOrderI::setMode(PolyInspectMode mode) { m_mode = mode; }

double PolyInspectOrderI::getThreshold() const { unimplemented("PolyInspectOrderI::getThreshold: unimplemented"); }

void PolyInspectOrderI::setThreshold(double) { unimplemented("setThreshold: unimplemented"); }

PolyNonManifoldAdjustMode PolyInspectOrderI::getNmAdjustMode() const {
    unimplemented("getNmAdjustMode: unimplemented");
}

void PolyInspectOrderI::setNmAdjustMode(PolyNonManifoldAdjustMode) { unimplemented("setNmAdjustMode: unimplemented"); }

void PolyInspectOrderI::getFillingMode(bool&, bool&, bool*) const { unimplemented("getFillingMode: unimplemented"); }

void PolyInspectOrderI::setFillingMode(bool, bool, bool) { unimplemented("setFillingMode: unimplemented"); }

PolySmallShellMethod PolyInspectOrderI::getSmallShellMode() const { unimplemented("getSmallShellMode: unimplemented"); }

void PolyInspectOrderI::setSmallShellMode(PolySmallShellMethod) { unimplemented("setSmallShellMode: unimplemented"); }

int PolyInspectOrderI::getNumber() const { unimplemented("getNumber: unimplemented"); }

void PolyInspectOrderI::setNumber(int) { unimplemented("setNumber: unimplemented"); }

double PolyInspectOrderI::getDihedralAngle() const { unimplemented("getDihedralAngle: unimplemented"); }

void PolyInspectOrderI::setDihedralAngle(double) { unimplemented("setDihedralAngle: unimplemented"); }

std::tuple<bool, double, int, bool> PolyInspectOrderI::getIsectParam() const {
    unimplemented("getIsectParam: unimplemented");
}

void PolyInspectOrderI::setIsectParam(int, bool) { unimplemented("setIsectParam: unimplemented"); }

void PolyInspectOrderI::setIsectParam(double, int, bool) { unimplemented("setIsectParam: unimplemented"); }

void PolyInspectOrderI::getSharpFoldMode(int&, bool&) const { unimplemented("getSharpFoldMode: unimplemented"); }

void PolyInspectOrderI::setSharpFoldMode(int, bool) { unimplemented("setSharpFoldMode: unimplemented"); }

} // namespace Facetta
