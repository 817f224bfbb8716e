#pragma once

// Identities of model objects: a command that keeps data about a model
// compares identities, never addresses, since a new model may take the
// address of a deleted one.

#include <ioxen/CDAOI.h>

namespace Ioxen {
class CDAOPolyHedronI;
}

namespace meshbench {

// The model's identity; a model without one gets a new process-unique
// identity first. All zero for a null model.
Ioxen::IDENT modelIdentity(Ioxen::CDAOPolyHedronI* model);
// The model carries exactly this identity (false for a null model, an unset
// identity or an all-zero one).
bool hasIdentity(Ioxen::CDAOPolyHedronI* model, const Ioxen::IDENT& identity);

} // namespace meshbench
