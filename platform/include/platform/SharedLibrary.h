#pragma once

#include <platform/PlatformExport.h>

#include <filesystem>
#include <string>

namespace Platform {

// An owned handle on a shared library loaded with all symbols bound at once
// and kept local to it; unloaded on destruction.
class PLATFORM_EXPORT SharedLibrary {
public:
    SharedLibrary() = default;
    explicit SharedLibrary(const std::filesystem::path& file) { load(file); }
    ~SharedLibrary();

    SharedLibrary(SharedLibrary&& other) noexcept;
    SharedLibrary& operator=(SharedLibrary&& other) noexcept;
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // Unloads what was loaded before; false with errorText() on failure.
    bool load(const std::filesystem::path& file);
    void unload();
    bool isLoaded() const { return m_handle != nullptr; }

    // The address of a symbol; null with errorText() when it is missing.
    void* symbol(const char* name);
    template <typename Function>
    Function function(const char* name)
    {
        return reinterpret_cast<Function>(symbol(name));
    }

    // The loader's text for the last failure, empty after a success.
    const std::string& errorText() const { return m_error; }

private:
    void* m_handle = nullptr;
    std::string m_error;
};

} // namespace Platform
