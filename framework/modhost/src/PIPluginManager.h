#pragma once

#include <modport/PluginContract.h>

#include <atomic>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// One loaded (or attempted) plug-in library.
struct PluginEntry {
    std::string name;
    std::string path;
    PluginInterface* interface = nullptr;
    void* module = nullptr;
    // (function name, address) in the order first resolved; only grows.
    std::vector<std::pair<std::string, void*>> functions;
};

// Finds, loads and starts the plug-ins, and resolves their exports by name.
// Lives until the process ends.
class PIPluginManager : public PluginInterface {
public:
    // The manager of the process, or null before the core was initialised.
    static PIPluginManager* instance();
    // Deletes the interfaces the plug-ins returned, last started first.
    ~PIPluginManager() override;

    // Creates the manager, registers the core, posts the start event and
    // loads the plug-ins.
    static PIPluginManager* createAndInitialize(EventHandler* handler, const std::string& fileName, void* module);

    // Address of an export of the named plug-in's own library, or null.
    void* lookup(const std::string& plugin, const std::string& function);

    // Number of registered entries (for diagnostics).
    std::size_t entryCount() const;
    // Number of plug-ins whose createAndInitialize ran.
    int startedCount() const { return started_; }

private:
    PIPluginManager() = default;
    int loadPlugins(EventHandler* handler, const std::string& fileName, void* module);
    void registerPackage(const std::string& binFolder);
    int startEntries(EventHandler* handler);

    mutable std::mutex mutex_;
    std::vector<PluginEntry> entries_;
    int started_ = 0;
};

// The name a plug-in library goes by: its file name without the extension.
std::string pluginNameOf(const std::string& fileName);
// The export of that name defined in the library itself (not in a library it
// depends on), or null.
void* ownExport(void* module, const char* function);
