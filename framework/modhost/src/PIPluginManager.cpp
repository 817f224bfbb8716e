#include "PIPluginManager.h"

#include <modhost/ModhostApi.h>

#include <basekit/CommonUtility.h>
#include <basekit/InstallationSettings.h>

#include <dlfcn.h>
#include <link.h>

#include <cstdio>
#include <cstring>
#include <exception>

namespace {

std::atomic<PIPluginManager*> theManager{nullptr};

// Ends the plug-ins' interfaces and the manager when the core is unloaded at
// the end of the run; the plug-in libraries themselves stay loaded.
struct ManagerRelease {
    ~ManagerRelease()
    {
        PIPluginManager* manager = theManager.exchange(nullptr);
        delete manager;
    }
} managerRelease;

const char* const kPackagePattern = "*.kpl";
const char* const kLibraryPattern = "*.so";

std::vector<std::string> listFolder(const std::string& folder, const std::string& pattern, bool& found)
{
    std::vector<std::string> names;
    FolderListing* listing = OpenFolder(folder, pattern);
    found = listing != nullptr;
    if (listing == nullptr)
        return names;
    std::string name;
    while (ReadFolder(listing, name) != 0)
        names.push_back(name);
    CloseFolder(listing);
    return names;
}

} // namespace

std::string pluginNameOf(const std::string& fileName)
{
    const std::size_t dot = fileName.rfind('.');
    return dot == std::string::npos || dot == 0 ? fileName : fileName.substr(0, dot);
}

void* ownExport(void* module, const char* function)
{
    if (module == nullptr || function == nullptr)
        return nullptr;
    void* address = ::dlsym(module, function);
    if (address == nullptr)
        return nullptr;
    // dlsym also searches the libraries a plug-in depends on; only the
    // plug-in's own exports count.
    link_map* map = nullptr;
    Dl_info info{};
    if (::dlinfo(module, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr || ::dladdr(address, &info) == 0 ||
        info.dli_fname == nullptr || map->l_name == nullptr)
        return nullptr;
    if (std::strcmp(info.dli_fname, map->l_name) == 0)
        return address;
    // The main program's link map has an empty name.
    return map->l_name[0] == '\0' && info.dli_fbase == reinterpret_cast<void*>(map->l_addr) ? address : nullptr;
}

PIPluginManager::~PIPluginManager()
{
    for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry)
        if (entry->interface != this)
            delete entry->interface;
}

PIPluginManager* PIPluginManager::instance()
{
    return theManager.load(std::memory_order_acquire);
}

PIPluginManager* PIPluginManager::createAndInitialize(EventHandler* handler, const std::string& fileName,
                                                      void* module)
{
    auto* manager = new PIPluginManager();
    delete theManager.exchange(manager);

    std::string value;
    if (getConfiguration(ConfigCompanyName, value) == 0)
        std::printf("configured company name = %s\n", value.c_str());
    value.clear();
    if (getConfiguration(ConfigAppName, value) == 0)
        std::printf("configured app name = %s\n", value.c_str());

    // The first event of every run; it waits until the loop starts.
    postAndSignalEvent1(handler, "Panelhost", "doAction", "L");

    // A failure part-way keeps the plug-ins already started.
    manager->loadPlugins(handler, fileName, module);
    if (manager->started_ == 0) {
        // Nothing could ever post "quit" without a plug-in: end the run.
        std::printf("no plug-in started; the run ends.\n");
        postAndSignalEvent1(handler, "EventHandler", "EventHandler", "quit");
    }
    std::fflush(stdout);
    return manager;
}

int PIPluginManager::loadPlugins(EventHandler* handler, const std::string& fileName, void* module)
{
    const std::string programFolder = getModuleFolder();
    const std::string searchFolder = programFolder + "/../plugin";
    bool found = false;
    const std::vector<std::string> packages = listFolder(searchFolder, kPackagePattern, found);
    std::printf("current %s\n", getCurrentFolder().c_str());
    std::printf("module %s\n", programFolder.c_str());
    std::printf("search %s\n", searchFolder.c_str());
    if (!found) {
        std::printf("プラグイン検索失敗:%s:%s:\n", searchFolder.c_str(), kPackagePattern);
        return -1;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        PluginEntry self;
        self.name = pluginNameOf(fileName);
        self.path = fileName;
        self.interface = this;
        self.module = module;
        entries_.push_back(std::move(self));
    }
    for (const std::string& package : packages)
        registerPackage(searchFolder + "/" + package + "/bin");
    return startEntries(handler);
}

void PIPluginManager::registerPackage(const std::string& binFolder)
{
    bool found = false;
    const std::vector<std::string> libraries = listFolder(binFolder, kLibraryPattern, found);
    std::lock_guard<std::mutex> lock(mutex_);
    for (const std::string& library : libraries) {
        PluginEntry entry;
        entry.name = pluginNameOf(library);
        entry.path = binFolder + "/" + library;
        entries_.push_back(std::move(entry));
    }
}

int PIPluginManager::startEntries(EventHandler* handler)
{
    // Entries are only appended before this point and never removed, so the
    // walk needs no lock; module and interface are written before any other
    // thread can look plug-ins up by them.
    const std::size_t count = entryCount();
    for (std::size_t i = 0; i < count; ++i) {
        PluginEntry& entry = entries_[i];
        if (entry.name == "Modhost")
            continue;
        std::printf("loading plugin :%s\n", entry.name.c_str());
        std::fflush(stdout);
        try {
            void* library = dlopen(entry.path.c_str());
            if (library == nullptr) {
                std::printf("### plugin load error. ###\n");
                const char* why = ::dlerror();
                if (why != nullptr)
                    std::fprintf(stderr, "%s\n", why);
                continue;
            }
            {
                std::lock_guard<std::mutex> lock(mutex_);
                entry.module = library;
            }
            const auto start = reinterpret_cast<PluginCreateFunction>(ownExport(library, "createAndInitialize"));
            if (start == nullptr) {
                std::lock_guard<std::mutex> lock(mutex_);
                ::dlclose(library);
                entry.module = nullptr;
                continue;
            }
            PluginInterface* plugin = start(handler);
            std::lock_guard<std::mutex> lock(mutex_);
            entry.interface = plugin;
            ++started_;
        } catch (...) {
            std::printf("*****DLL Load Error*****\n");
            return -1;
        }
    }
    return 0;
}

std::size_t PIPluginManager::entryCount() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return entries_.size();
}

void* PIPluginManager::lookup(const std::string& plugin, const std::string& function)
{
    std::lock_guard<std::mutex> lock(mutex_);
    for (PluginEntry& entry : entries_) {
        if (entry.name != plugin)
            continue;
        for (const auto& [name, address] : entry.functions)
            if (name == function)
                return address;
        void* address = ownExport(entry.module, function.c_str());
        if (address != nullptr)
            entry.functions.emplace_back(function, address);
        return address;
    }
    return nullptr;
}
