// Every message key the repair commands show exists in both languages.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

namespace {

nlohmann::json load(const std::string& relative)
{
    std::ifstream in(std::string(MESHBENCH_RESOURCE_DIR) + "/" + relative);
    return nlohmann::json::parse(in, nullptr, false);
}

bool hasText(const nlohmann::json& root, const std::string& key)
{
    const nlohmann::json* node = &root;
    std::size_t start = 0;
    while (start <= key.size()) {
        const std::size_t dot = key.find('.', start);
        const std::string part = key.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (!node->is_object() || !node->contains(part))
            return false;
        node = &(*node)[part];
        if (dot == std::string::npos)
            break;
        start = dot + 1;
    }
    return node->is_string() && !node->get<std::string>().empty();
}

TEST(CommandTextsTest, HoleFillerKeysExistInJapaneseAndEnglish)
{
    const std::vector<std::string> own{
        "Information.HoleFillerI1", "Information.HoleFillerI2", "Information.HoleFillerI4",
        "Information.HoleFillerI5", "Error.HoleFillerE1",       "Error.HoleFillerE2",
        "Error.HoleFillerE3",       "Error.HoleFillerE4",       "Error.HoleFillerE5",
        "Error.HoleFillerE6",       "Error.HoleFillerE7",       "Error.HoleFillerE8",
        "Error.HoleFillerE9",       "Error.HoleFillerE10",      "Error.HoleFillerE11",
        "Warning.HoleFillerW1",     "Warning.HoleFillerW2"};
    const std::vector<std::string> common{"APCommon.Warning.BadBoundary", "APCommon.Error.TargetModelNotFound",
                                          "APCommon.Error.CannotOpenCommandManual"};
    for (const char* language : {"en", "ja"}) {
        SCOPED_TRACE(language);
        const nlohmann::json command = load(std::string("cmdHoleFiller/") + language + "/config.json");
        const nlohmann::json plugin = load(std::string(language) + "/config.json");
        ASSERT_FALSE(command.is_discarded());
        ASSERT_FALSE(plugin.is_discarded());
        for (const std::string& key : own)
            EXPECT_TRUE(hasText(command, key)) << key;
        for (const std::string& key : common)
            EXPECT_TRUE(hasText(plugin, key)) << key;
    }
}

} // namespace
