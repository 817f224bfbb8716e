#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace basekit_test {

namespace {

std::filesystem::path makeRoot()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "basekit-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create a temporary folder");
    const std::filesystem::path root(pattern);
    for (const char* name : {"config", "runtime", "cache", "data", "home"})
        std::filesystem::create_directories(root / name);
    ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (root / "runtime").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    ::setenv("HOME", (root / "home").c_str(), 1);
    return root;
}

class ScratchPlaces : public ::testing::Environment {
public:
    // Made when tests run, not when they are only listed.
    void SetUp() override { scratchRoot(); }
    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::remove_all(scratchRoot(), ec);
    }
};

// Set up before any test runs, so every test sees the private places.
const bool registered = [] {
    ::testing::AddGlobalTestEnvironment(new ScratchPlaces);
    return true;
}();

} // namespace

const std::filesystem::path& scratchRoot()
{
    static const std::filesystem::path root = makeRoot();
    return root;
}

std::filesystem::path freshFolder(const std::string& stem)
{
    static std::atomic<int> counter{0};
    const auto folder = scratchRoot() / (stem + "-" + std::to_string(counter++));
    std::filesystem::create_directories(folder);
    return folder;
}

void writeFile(const std::filesystem::path& file, const std::string& bytes)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string uniqueName(const std::string& stem)
{
    static std::atomic<int> counter{0};
    return stem + std::to_string(::getpid()) + "x" + std::to_string(counter++);
}

std::string printable(const std::wstring& text)
{
    std::string out;
    for (const wchar_t c : text)
        out += (c < 127 && (std::isalnum(static_cast<int>(c)) || std::strchr(".,:-_+*/{}()<>!=&|~^%@'", static_cast<int>(c))))
                   ? static_cast<char>(c)
                   : '?';
    return out.empty() ? std::string("(empty)") : out;
}

std::string printable(const std::string& text)
{
    return printable(std::wstring(text.begin(), text.end()));
}

} // namespace basekit_test
