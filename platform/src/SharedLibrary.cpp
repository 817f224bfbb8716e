#include <platform/SharedLibrary.h>

#include <dlfcn.h>
#include <utility>

namespace Platform {

namespace {

std::string lastLoaderError(const std::string& fallback)
{
    const char* text = ::dlerror();
    return text != nullptr ? std::string(text) : fallback;
}

} // namespace

SharedLibrary::~SharedLibrary() { unload(); }

SharedLibrary::SharedLibrary(SharedLibrary&& other) noexcept
    : m_handle(std::exchange(other.m_handle, nullptr)), m_error(std::move(other.m_error))
{
}

SharedLibrary& SharedLibrary::operator=(SharedLibrary&& other) noexcept
{
    if (this != &other) {
        unload();
        m_handle = std::exchange(other.m_handle, nullptr);
        m_error = std::move(other.m_error);
    }
    return *this;
}

bool SharedLibrary::load(const std::filesystem::path& file)
{
    unload();
    m_error.clear();
    ::dlerror();
    m_handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (m_handle == nullptr) {
        m_error = lastLoaderError("cannot load " + file.string());
        return false;
    }
    return true;
}

void SharedLibrary::unload()
{
    if (m_handle != nullptr) {
        ::dlclose(m_handle);
        m_handle = nullptr;
    }
}

void* SharedLibrary::symbol(const char* name)
{
    m_error.clear();
    if (m_handle == nullptr) {
        m_error = std::string("no library loaded to look up ") + name;
        return nullptr;
    }
    ::dlerror();
    void* address = ::dlsym(m_handle, name);
    if (address == nullptr)
        m_error = lastLoaderError(std::string("symbol ") + name + " is null");
    return address;
}

} // namespace Platform
