// The non-rigid registration pipeline.
#include "registration/PolyRegistrator.h"
#include "registration/PolyResultRegistration.h"

#include <facetta/EPolyReturn.h>

#include "mesh/TraceScope.h"

namespace Facetta {

int PolyRegistrator::executeNonRigidRegistration(const std::vector<int>&, const SourceDataPaketS&,
                                                 const TargetDataPaketS&, const RegistratorSettingS&, double&, double,
                                                 Tools&, PolyResultRegistration&) {
    TraceScope trace("Facetta::PolyRegistrator::executeNonRigidRegistration");
    trace.failure(L"non-rigid registration is not available.");
    return trace.result(ePolyStepFailed);
}

} // namespace Facetta
