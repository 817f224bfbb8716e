#include "frame/ModelIdentity.h"

#include <ioxen/CDAOPolyHedronI.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>

namespace meshbench {

namespace {

bool isZero(const Ioxen::IDENT& identity)
{
    return std::all_of(std::begin(identity.bytes), std::end(identity.bytes), [](std::uint8_t b) { return b == 0; });
}

} // namespace

Ioxen::IDENT modelIdentity(Ioxen::CDAOPolyHedronI* model)
{
    Ioxen::IDENT identity;
    if (model == nullptr)
        return identity;
    if (model->GetIdent(identity) && !isZero(identity))
        return identity;
    static std::atomic<std::uint64_t> counter{0};
    const std::uint64_t serial = ++counter;
    identity = Ioxen::IDENT();
    std::memcpy(identity.bytes, &serial, sizeof serial);
    identity.bytes[15] = 0x4d; // marks identities given by the plug-in
    model->SetIdent(identity);
    return identity;
}

bool hasIdentity(Ioxen::CDAOPolyHedronI* model, const Ioxen::IDENT& identity)
{
    Ioxen::IDENT own;
    if (model == nullptr || isZero(identity) || !model->GetIdent(own))
        return false;
    return std::memcmp(own.bytes, identity.bytes, sizeof own.bytes) == 0;
}

} // namespace meshbench
