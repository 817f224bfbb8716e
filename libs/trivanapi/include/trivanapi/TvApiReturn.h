#pragma once

namespace TrivanApi {

// Status of the API operations: 0 success, negative failure.
using TvApiReturn = int;

} // namespace TrivanApi
