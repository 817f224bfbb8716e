// The shared page script's links to the command, run by node over a minimal
// document: arguments keep their places, empty ones included.

#include "TestMeshes.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

namespace {

const std::string kPageScript = std::string(MESHBENCH_RESOURCE_DIR) + "/common/page.js";

bool haveNode()
{
    return std::system("node --version >/dev/null 2>&1") == 0;
}

// Runs the calls (JavaScript statements) after loading the page script for
// the object "HoleFiller"; every link the page follows is printed, one a line.
std::string linksOf(const std::string& calls)
{
    const auto harness = testmesh::write("page-harness.js",
        "const fs = require('fs');\n"
        "global.window = global;\n"
        "window.addEventListener = () => {};\n"
        "global.document = { getElementById: () => null, querySelectorAll: () => [],\n"
        "  body: { classList: { toggle: () => {} } } };\n"
        "window.location = {};\n"
        "Object.defineProperty(window.location, 'href', { set: (v) => console.log(v) });\n"
        "eval(fs.readFileSync(process.argv[2], 'utf8'));\n"
        "TrivantaPage.init('HoleFiller');\n" +
            calls + "\n");
    const std::string command = "node " + harness.string() + " " + kPageScript;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string out;
    std::array<char, 256> buffer{};
    while (pipe && std::fgets(buffer.data(), buffer.size(), pipe.get()) != nullptr)
        out += buffer.data();
    return out;
}

TEST(PageScriptTest, EmptyArgumentsKeepTheirPlaces)
{
    if (!haveNode())
        GTEST_SKIP() << "node is not installed";
    struct Case {
        const char* call;
        const char* link;
    };
    const Case cases[] = {
        {"TrivantaPage.sendCommand('exec')", "app:1001@Meshbench;HoleFiller.exec"},
        {"TrivantaPage.sendCommand('updateParam', 'radio2', '', '3')",
         "app:1001@Meshbench;HoleFiller.updateParam;radio2%2C%2C3"},
        {"TrivantaPage.sendCommand('updateParam', '', 'b')", "app:1001@Meshbench;HoleFiller.updateParam;%2Cb"},
        {"TrivantaPage.sendCommand('updateParam', 'a', '', '')", "app:1001@Meshbench;HoleFiller.updateParam;a%2C%2C"},
        {"TrivantaPage.sendCommand('updateParam', 'a', undefined, null, 0)",
         "app:1001@Meshbench;HoleFiller.updateParam;a%2C%2C%2C0"},
        {"TrivantaPage.sendCommand('%PolygonTest01', 'addShell')", "app:1001@Meshbench;%25PolygonTest01;addShell"},
        {"TrivantaPage.sendTo('Glyphview', 'setView', 'I')", "app:1001@Glyphview;setView;I"},
        // A field of its own holding a ";" stays one field.
        {"TrivantaPage.sendCommand('updateParam', 'x;y', '')", "app:1001@Meshbench;HoleFiller.updateParam;x%3By%2C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(linksOf(std::string(c.call) + ";"), std::string(c.link) + "\n");
    }
}

} // namespace
