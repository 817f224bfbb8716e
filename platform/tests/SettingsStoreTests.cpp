#include "TestFolders.h"

#include <platform/NamedFileLock.h>
#include <platform/SettingsStore.h>

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <set>
#include <sys/wait.h>
#include <thread>

namespace {

using Platform::SettingsStore;
using PlatformTest::ScopedEnv;
using PlatformTest::TempFolder;
namespace fs = std::filesystem;

const wchar_t* const kKey = L"Software\\Keldane\\Trivanta\\Command\\Boolean";

class SettingsStoreTest : public testing::Test {
protected:
    TempFolder config;
    ScopedEnv env{"XDG_CONFIG_HOME", config.path().string()};
    SettingsStore store{L"Keldane", L"Trivanta"};
};

TEST_F(SettingsStoreTest, MapsKeysUnderTheApplicationFolder)
{
    const fs::path root = config.path() / "Keldane" / "Trivanta";
    EXPECT_EQ(store.rootFolder(), root);
    EXPECT_EQ(store.fileForKey(kKey), root / "Command" / "Boolean.ini");
    EXPECT_EQ(store.fileForKey(L"software\\keldane\\trivanta\\Command\\Boolean"), root / "Command" / "Boolean.ini");
    EXPECT_EQ(store.fileForKey(L"Command\\Boolean"), root / "Command" / "Boolean.ini");
    EXPECT_EQ(store.fileForKey(L"Software\\Keldane\\Trivanta"), root / "Software" / "Keldane" / "Trivanta.ini");
    EXPECT_EQ(store.fileForKey(L"Software\\Other\\App\\X"), root / "Software" / "Other" / "App" / "X.ini");
}

struct ValueCase {
    const char* label;
    std::wstring name;
    std::wstring value;
};

class SettingsRoundTrip : public SettingsStoreTest, public testing::WithParamInterface<ValueCase> {};

TEST_P(SettingsRoundTrip, ReadsBackWhatWasWritten)
{
    const ValueCase& c = GetParam();
    ASSERT_EQ(store.writeValue(kKey, L"neighbour", L"n\\=\n"), SettingsStore::Ok);
    ASSERT_EQ(store.writeValue(kKey, c.name, c.value), SettingsStore::Ok);
    std::wstring value;
    ASSERT_EQ(store.readValue(kKey, c.name, value), SettingsStore::Ok);
    EXPECT_EQ(value, c.value);
    ASSERT_EQ(store.readValue(kKey, L"neighbour", value), SettingsStore::Ok);
    EXPECT_EQ(value, L"n\\=\n");
}

std::wstring longValue()
{
    std::wstring text;
    for (int i = 0; text.size() < 10000; ++i)
        text += L"line " + std::to_wstring(i) + L" = \u3042\\\n";
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsRoundTrip,
    testing::Values(ValueCase{"plain", L"Error.BooleanE1", L"Boolean failed."},
                    ValueCase{"emptyValue", L"empty", L""},
                    ValueCase{"emptyName", L"", L"default value"},
                    ValueCase{"lineBreaks", L"multi", L"first\nsecond\r\nthird\n"},
                    ValueCase{"equalsAndBackslashes", L"a=b\\c", L"=x==\\n\\"},
                    ValueCase{"sectionAndCommentLookalikes", L"[Values]", L";not a comment\n#nor this\n[x]"},
                    ValueCase{"commentName", L";name", L"v"},
                    ValueCase{"nul", std::wstring(L"n\0m", 3), std::wstring(L"a\0b", 3)},
                    ValueCase{"unicode", L"\u540D\u524D", L"\u5024 \U0001F600"},
                    ValueCase{"long", L"long", longValue()}),
    [](const testing::TestParamInfo<ValueCase>& info) { return std::string(info.param.label); });

TEST_F(SettingsStoreTest, ListsOverwritesAndDeletes)
{
    std::wstring value;
    std::vector<std::wstring> names;
    EXPECT_EQ(store.readValue(kKey, L"a", value), SettingsStore::NotFound);
    EXPECT_EQ(store.listValueNames(kKey, names), SettingsStore::NotFound);
    EXPECT_EQ(store.deleteValue(kKey, L"a"), SettingsStore::NotFound);

    ASSERT_EQ(store.writeValue(kKey, L"b", L"1"), SettingsStore::Ok);
    ASSERT_EQ(store.writeValue(kKey, L"a", L"2"), SettingsStore::Ok);
    ASSERT_EQ(store.writeValue(kKey, L"b", L"3"), SettingsStore::Ok);
    ASSERT_EQ(store.listValueNames(kKey, names), SettingsStore::Ok);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"a", L"b"}));
    ASSERT_EQ(store.readValue(kKey, L"b", value), SettingsStore::Ok);
    EXPECT_EQ(value, L"3");

    EXPECT_EQ(store.deleteValue(kKey, L"a"), SettingsStore::Ok);
    EXPECT_EQ(store.deleteValue(kKey, L"a"), SettingsStore::NotFound);
    EXPECT_EQ(store.readValue(kKey, L"a", value), SettingsStore::NotFound);
    ASSERT_EQ(store.listValueNames(kKey, names), SettingsStore::Ok);
    EXPECT_EQ(names, std::vector<std::wstring>{L"b"});

    // A second store object (another process in practice) sees the same values.
    SettingsStore other(L"Keldane", L"Trivanta");
    ASSERT_EQ(other.readValue(L"Command\\Boolean", L"b", value), SettingsStore::Ok);
    EXPECT_EQ(value, L"3");
}

TEST_F(SettingsStoreTest, RejectsKeysWithoutPieces)
{
    std::wstring value;
    for (const wchar_t* key : {L"", L"\\", L"\\\\\\"}) {
        EXPECT_EQ(store.writeValue(key, L"a", L"b"), SettingsStore::InvalidKey);
        EXPECT_EQ(store.readValue(key, L"a", value), SettingsStore::InvalidKey);
        EXPECT_EQ(store.deleteValue(key, L"a"), SettingsStore::InvalidKey);
    }
}

TEST_F(SettingsStoreTest, KeysNeverLeaveTheFolder)
{
    const std::vector<std::wstring> keys = {
        L"..",          L"..\\..\\escaped",     L"Software\\Keldane\\Trivanta\\..\\..\\..\\escaped",
        L".",           L"Command\\.",          L"/etc/passwd",
        L"a\\..\\..\\b", L"../../escaped",     std::wstring(L"x\0/../y", 7),
        L".hidden",     L"%2E%2E",              L".lock"};
    std::set<fs::path> files;
    for (const std::wstring& key : keys) {
        const fs::path file = store.fileForKey(key);
        const fs::path relative = file.lexically_relative(store.rootFolder());
        ASSERT_FALSE(relative.empty());
        for (const fs::path& piece : relative)
            EXPECT_TRUE(piece != ".." && piece != "." && piece.string()[0] != '.') << file;
        EXPECT_TRUE(files.insert(file).second) << "two keys share " << file;
        ASSERT_EQ(store.writeValue(key, L"v", L"x"), SettingsStore::Ok) << file;
        std::wstring value;
        EXPECT_EQ(store.readValue(key, L"v", value), SettingsStore::Ok);
    }
    // Every file written lies under the application folder.
    for (const auto& entry : fs::recursive_directory_iterator(config.path())) {
        if (!entry.is_regular_file())
            continue;
        const fs::path relative = entry.path().lexically_relative(store.rootFolder());
        EXPECT_FALSE(relative.empty() || *relative.begin() == "..") << entry.path();
    }
}

TEST_F(SettingsStoreTest, UnreadableFileIsNotOverwritten)
{
    // A folder where the key's file belongs cannot be read as values.
    fs::create_directories(store.fileForKey(kKey));
    EXPECT_EQ(store.writeValue(kKey, L"a", L"b"), SettingsStore::IoError);
    EXPECT_TRUE(fs::is_directory(store.fileForKey(kKey)));
}

TEST_F(SettingsStoreTest, ConcurrentWritersKeepEveryValue)
{
    constexpr int kPerWriter = 40;
    auto writeAll = [](const wchar_t* prefix) {
        SettingsStore writer(L"Keldane", L"Trivanta");
        bool ok = true;
        for (int i = 0; i < kPerWriter; ++i)
            ok = writer.writeValue(kKey, prefix + std::to_wstring(i), std::wstring(500, prefix[0])) == SettingsStore::Ok
                 && ok;
        return ok;
    };
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        ::_exit(writeAll(L"p") ? 0 : 1);
    bool threadOk = false;
    std::thread thread([&] { threadOk = writeAll(L"t"); });
    const bool mainOk = writeAll(L"m");
    thread.join();
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(threadOk && mainOk);

    std::map<std::wstring, std::wstring> values;
    ASSERT_EQ(store.readAllValues(kKey, values), SettingsStore::Ok);
    EXPECT_EQ(values.size(), 3u * kPerWriter);
    for (const auto& [name, value] : values)
        EXPECT_EQ(value, std::wstring(500, name[0])) << name;
}

TEST(NamedFileLock, ExcludesOtherHoldersUntilReleased)
{
    TempFolder runtime;
    ScopedEnv env("XDG_RUNTIME_DIR", runtime.path().string());
    const fs::path file = Platform::NamedFileLock::pathForName(L"TV3CONFIG_MUTEX");
    EXPECT_EQ(file, runtime.path() / "TV3CONFIG_MUTEX.lock");
    EXPECT_EQ(Platform::NamedFileLock::pathForName(L"../x").parent_path(), runtime.path());

    std::atomic<int> stage{0};
    std::thread other;
    {
        Platform::NamedFileLock lock(file);
        ASSERT_TRUE(lock.isLocked()) << lock.errorText();
        other = std::thread([&] {
            Platform::NamedFileLock second(file);
            stage = second.isLocked() && stage == 1 ? 2 : -1;
        });
        // The other thread cannot take the lock before this one lets go.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(stage.load(), 0);
        stage = 1;
    }
    other.join();
    EXPECT_EQ(stage.load(), 2);
}

TEST(NamedFileLock, ReportsALockFileThatCannotBeOpened)
{
    Platform::NamedFileLock lock("/proc/no-such-folder/x.lock");
    EXPECT_FALSE(lock.isLocked());
    EXPECT_NE(lock.errorText().find("x.lock"), std::string::npos);
}

} // namespace
