// Every message key the repair and edit commands look up has a text in both
// language files, and the two files of a command name the same keys.

#include "commands/CleanOrderList.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

const std::string kResources = MESHBENCH_RESOURCE_DIR;
const std::string kSources = std::string(MESHBENCH_RESOURCE_DIR) + "/../src/commands/";

std::string readText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void flatten(const nlohmann::json& node, const std::string& prefix, std::set<std::string>& keys)
{
    for (auto it = node.begin(); it != node.end(); ++it) {
        const std::string key = prefix.empty() ? it.key() : prefix + "." + it.key();
        if (it->is_object())
            flatten(*it, key, keys);
        else if (it->is_string() && !it->get<std::string>().empty())
            keys.insert(key);
    }
}

std::set<std::string> keysOf(const std::string& path)
{
    std::set<std::string> keys;
    const nlohmann::json json = nlohmann::json::parse(readText(path), nullptr, false);
    if (!json.is_discarded())
        flatten(json, "", keys);
    return keys;
}

// Keys a source looks up: text(L"...") and getText(L"...").
std::set<std::string> keysUsedBy(const std::string& source)
{
    std::set<std::string> keys;
    const std::string text = readText(kSources + source);
    const std::regex call("[tT]ext\\(L\"([A-Za-z0-9_.]+)\"\\)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), call); it != std::sregex_iterator(); ++it)
        keys.insert((*it)[1].str());
    return keys;
}

TEST(RepairTextsTest, EveryKeyTheCommandsUseHasBothLanguages)
{
    const struct {
        const char* folder;
        std::vector<const char*> sources;
    } commands[] = {
        {"cmdPolyCleaner", {"cmdoPolyCleaner.cpp"}},
        {"cmdDeleteFace", {"cmdoDeleteFace.cpp"}},
        {"cmdDeleteShell", {"cmdoDeleteShell.cpp", "ShellChoiceCommand.cpp"}},
        {"cmdInvert", {"cmdoInvert.cpp", "ShellChoiceCommand.cpp"}},
    };
    const std::set<std::string> commonEn = keysOf(kResources + "/en/config.json");
    const std::set<std::string> commonJa = keysOf(kResources + "/ja/config.json");
    ASSERT_FALSE(commonEn.empty());
    for (const auto& c : commands) {
        SCOPED_TRACE(c.folder);
        const std::set<std::string> en = keysOf(kResources + "/" + c.folder + "/en/config.json");
        const std::set<std::string> ja = keysOf(kResources + "/" + c.folder + "/ja/config.json");
        ASSERT_FALSE(en.empty());
        EXPECT_EQ(en, ja);
        std::set<std::string> used;
        for (const char* source : c.sources) {
            const std::set<std::string> keys = keysUsedBy(source);
            used.insert(keys.begin(), keys.end());
        }
        if (std::string(c.folder) == "cmdPolyCleaner")
            for (int i = 0; i < meshbench::kCleanResultLists; ++i)
                used.insert(meshbench::cleanResultListName(i));
        EXPECT_GT(used.size(), 3u);
        for (const std::string& key : used) {
            SCOPED_TRACE(key);
            if (key.rfind("APCommon.", 0) == 0) {
                EXPECT_TRUE(commonEn.count(key));
                EXPECT_TRUE(commonJa.count(key));
            } else {
                EXPECT_TRUE(en.count(key));
                EXPECT_TRUE(ja.count(key));
            }
        }
    }
}

} // namespace
