#pragma once

#include <trivanapi/TrivanapiExport.h>

namespace TrivanApi {

class TvAreaSelectI;
class TvPolyLineSelectI;

// Makers of the input tools; null when a tool cannot be allocated. The caller
// deletes the tool.
class TRIVANAPI_EXPORT TvInputToolFactory {
public:
    static TvAreaSelectI* createAreaSelecet();
    static TvPolyLineSelectI* createPolyLineSelecet();
};

} // namespace TrivanApi
