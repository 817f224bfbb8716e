#include "DeveloperCommands.h"

#include <basekit/CommonUtility.h>

#include <cstdio>

std::vector<DeveloperCommands::Option> DeveloperCommands::options(const std::vector<std::string>& arguments)
{
    struct Name {
        const char* text;
        Option::Kind kind;
    };
    static const Name names[] = {{"/playlog:", Option::Kind::Player},
                                 {"/reclog:", Option::Kind::Recorder},
                                 {"/navi:", Option::Kind::Navigation}};
    std::vector<Option> found;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        for (const Name& name : names) {
            const std::size_t at = arguments[i].find(name.text);
            if (at != std::string::npos)
                found.push_back({name.kind, arguments[i].substr(at + std::char_traits<char>::length(name.text))});
        }
    }
    return found;
}

std::vector<std::wstring> DeveloperCommands::readNavigationComments(const std::string& text)
{
    constexpr std::size_t kLongest = 4095;
    std::vector<std::wstring> comments;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        std::string line = text.substr(start, end - start);
        // Read as text: a CR before the line end is not part of the line.
        if (line.size() >= 2 && line[line.size() - 2] == '\r' && line.back() == '\n')
            line.erase(line.size() - 2, 1);
        std::wstring wide;
        convertMbs2Wcs(line, wide);
        for (std::size_t at = 0; at < wide.size(); at += kLongest)
            comments.push_back(wide.substr(at, kLongest));
        start = end;
    }
    return comments;
}

std::vector<std::wstring>& DeveloperCommands::navigationComments()
{
    static std::vector<std::wstring> comments;
    return comments;
}

std::wstring DeveloperCommands::commentText(std::int32_t counter, const std::vector<std::wstring>& comments)
{
    std::wstring text = std::to_wstring(counter) + L":";
    if (counter >= 0 && static_cast<std::size_t>(counter) < comments.size())
        text += comments[static_cast<std::size_t>(counter)];
    return text;
}

std::string DeveloperCommands::captureName3d(std::int32_t counter)
{
    char name[64];
    std::snprintf(name, sizeof name, "c:tv_screen%05d_3d.png", static_cast<int>(counter));
    return name;
}

std::wstring DeveloperCommands::captureNamePage(std::int32_t counter)
{
    char name[64];
    std::snprintf(name, sizeof name, "tv_screen%05d_cd", static_cast<int>(counter));
    const std::string narrow = name;
    return std::wstring(narrow.begin(), narrow.end());
}

std::vector<DeveloperCommands::Post> DeveloperCommands::faultTest(int id)
{
    switch (id) {
    case 32904: return {{"Probelet", "Probelet.error", "access"}};
    case 32906: return {{"Probelet", "Probelet.error", "memory"}};
    case 32908: return {{"Probelet", "Probelet.error", "structure"}};
    case 32905: return {{"Meshbench", "ExceptionTest.uiloaded", ""}, {"Meshbench", "ExceptionTest.exec", "access"}};
    case 32907: return {{"Meshbench", "ExceptionTest.uiloaded", ""}, {"Meshbench", "ExceptionTest.exec", "memory"}};
    case 32909:
        return {{"Meshbench", "ExceptionTest.uiloaded", ""}, {"Meshbench", "ExceptionTest.exec", "structure"}};
    default: return {};
    }
}

const DeveloperCommands::TestPage* DeveloperCommands::testPage(int id)
{
    static const TestPage pages[] = {
        {32911, 1, "Probelet", "TestTemporaryShape1.uiloaded", "cmdTestTemporaryShape1/testtemporaryshape1.html"},
        {32912, 1, "Probelet", "TestTemporaryShape2.uiloaded", "cmdTestTemporaryShape2/testtemporaryshape2.html"},
        {32913, 1, "Probelet", "TestTemporaryShape3.uiloaded", "cmdTestTemporaryShape3/testtemporaryshape3.html"},
        {32914, 1, "Probelet", "TestTemporaryShape4.uiloaded", "cmdTestTemporaryShape4/testtemporaryshape4.html"},
        {32915, 1, "Probelet", "TemporaryShape5.uiloaded", "cmdTemporaryShape5/temporaryshape5.html"},
        {32916, 1, "Probelet", "TestTemporaryShape6.uiloaded", "cmdTestTemporaryShape6/testtemporaryshape6.html"},
        {32917, 1, "Probelet", "TestTemporaryShape7.uiloaded", "cmdTestTemporaryShape7/testtemporaryshape7.html"},
        {32918, 1, "Meshbench", "PolyCleaner2.uiloaded", "cmdPolyCleaner2/PolyCleaner2.html"},
        {32919, 1, "Probelet", "TemporaryShape9.uiloaded", "cmdTemporaryShape9/temporaryshape9.html"},
        {32920, 2, "Meshbench", "!UserTemporaryShape.uiloaded", "cmdUserTemporaryShape/UserTemporaryShape.html"},
    };
    for (const TestPage& page : pages)
        if (page.id == id)
            return &page;
    return nullptr;
}

std::string DeveloperCommands::sampleParamValues()
{
    return R"([{"rid":"1","model":"model-1.stl","model_name":"model 1"},)"
           R"({"rid":"2","model":"model-2.stl","model_name":"model 2"},)"
           R"({"rid":"3","model":"model-3.stl","model_name":"model 3"},)"
           R"({"rid":"4","model":"model-4.stl","model_name":"model 4"}])";
}
