#include "TestFolders.h"

#include <platform/XdgPlaces.h>

#include <gtest/gtest.h>

namespace {

using PlatformTest::ScopedEnv;
using Path = std::filesystem::path;

struct PlaceCase {
    const char* variable;
    Path (*place)();
    const char* defaultUnderHome;
};

class XdgPlace : public testing::TestWithParam<PlaceCase> {};

TEST_P(XdgPlace, UsesAbsoluteValueElseDefaultUnderHome)
{
    const PlaceCase& c = GetParam();
    ScopedEnv home("HOME", "/home/someone");
    const Path fallback = Path("/home/someone") / c.defaultUnderHome;
    {
        ScopedEnv set(c.variable, "/custom/place");
        EXPECT_EQ(c.place(), Path("/custom/place"));
    }
    for (std::optional<std::string> ignored : {std::optional<std::string>(), std::optional<std::string>(""),
                                              std::optional<std::string>("relative/place")}) {
        ScopedEnv set(c.variable, ignored);
        EXPECT_EQ(c.place(), fallback) << c.variable << "=" << ignored.value_or("(unset)");
    }
}

INSTANTIATE_TEST_SUITE_P(Places, XdgPlace,
                         testing::Values(PlaceCase{"XDG_DATA_HOME", Platform::dataHome, ".local/share"},
                                         PlaceCase{"XDG_CACHE_HOME", Platform::cacheHome, ".cache"},
                                         PlaceCase{"XDG_CONFIG_HOME", Platform::configHome, ".config"}),
                         [](const testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.variable); });

TEST(XdgPlaces, ProfileIsHome)
{
    ScopedEnv home("HOME", "/home/someone");
    EXPECT_EQ(Platform::userProfileFolder(), Path("/home/someone"));
}

TEST(XdgPlaces, RelativeHomeFallsBackToPasswordEntry)
{
    ScopedEnv home("HOME", "relative");
    const Path profile = Platform::userProfileFolder();
    // The build account may have no entry; any answer must be absolute.
    EXPECT_TRUE(profile.empty() || profile.is_absolute()) << profile;
}

struct JoinCase {
    const char* label;
    const wchar_t* fragment;
    const char* expected;
};

class FragmentJoin : public testing::TestWithParam<JoinCase> {};

TEST_P(FragmentJoin, SplitsOnBothSeparatorsAndDropsEmptyPieces)
{
    EXPECT_EQ(Platform::joinFragment("/base", GetParam().fragment), Path(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FragmentJoin,
    testing::Values(JoinCase{"roamingFolder", L"\\AppData\\Roaming\\Keldane\\temp\\", "/base/AppData/Roaming/Keldane/temp"},
                    JoinCase{"parentPiece", L"\\..\\config\\appconfig.ini", "/base/../config/appconfig.ini"},
                    JoinCase{"emptyPieces", L"a//b\\\\c/", "/base/a/b/c"},
                    JoinCase{"empty", L"", "/base"},
                    JoinCase{"nonAscii", L"\\\u3042.txt", "/base/\xE3\x81\x82.txt"}),
    [](const testing::TestParamInfo<JoinCase>& info) { return std::string(info.param.label); });

struct ProfileCase {
    const char* label;
    const wchar_t* fragment;
    const char* expected;
};

class ProfileFragment : public testing::TestWithParam<ProfileCase> {};

TEST_P(ProfileFragment, MapsRoamingDataToDataHome)
{
    ScopedEnv home("HOME", "/home/someone");
    ScopedEnv data("XDG_DATA_HOME", "/data");
    EXPECT_EQ(Platform::profilePath(GetParam().fragment), Path(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileFragment,
    testing::Values(ProfileCase{"roaming", L"\\AppData\\Roaming\\Keldane\\temp\\", "/data/Keldane/temp"},
                    ProfileCase{"roamingAnyCase", L"appdata\\roaming\\Keldane Corporation\\Trivanta", "/data/Keldane Corporation/Trivanta"},
                    ProfileCase{"localStaysInProfile", L"\\AppData\\Local\\x", "/home/someone/AppData/Local/x"},
                    ProfileCase{"appDataAlone", L"\\AppData", "/home/someone/AppData"},
                    ProfileCase{"otherFolder", L"\\Documents\\a.txt", "/home/someone/Documents/a.txt"}),
    [](const testing::TestParamInfo<ProfileCase>& info) { return std::string(info.param.label); });

} // namespace
