// The display plug-in's entry: the plug-in core creates it once at start.
#include <modport/PluginContract.h>

#define GLYPHVIEW_ENTRY extern "C" __attribute__((visibility("default")))

namespace {

class GlyphviewPlugin : public PluginInterface {};

} // namespace

GLYPHVIEW_ENTRY PluginInterface* createAndInitialize(EventHandler*)
{
    return new GlyphviewPlugin();
}
