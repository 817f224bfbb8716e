#pragma once

// What the developer commands of the main frame post and show, kept apart
// from the window: the command-line options, the list of test-point
// comments, the comment texts, and the fault-test and test-page tables.

#include <cstdint>
#include <string>
#include <vector>

class DeveloperCommands {
public:
    // One option found on the command line, in the order met.
    struct Option {
        enum class Kind { Player, Recorder, Navigation };
        Kind kind;
        std::string value;
    };
    // Every piece after the program is searched for "/playlog:", "/reclog:"
    // and "/navi:" anywhere in it; an option's value is the rest of its piece.
    static std::vector<Option> options(const std::vector<std::string>& arguments);

    // The test-point comments of a "/navi:" file (UTF-8 text): one entry per
    // line with its line end, a line longer than 4095 characters split into
    // entries of at most 4095.
    static std::vector<std::wstring> readNavigationComments(const std::string& text);
    // The process-wide list, filled once by "/navi:".
    static std::vector<std::wstring>& navigationComments();

    // "%d:%s" with the counter and the comment at that index, or "%d:" past
    // the list's end.
    static std::wstring commentText(std::int32_t counter, const std::vector<std::wstring>& comments);
    static std::string captureName3d(std::int32_t counter);     // "c:tv_screen%05d_3d.png"
    static std::wstring captureNamePage(std::int32_t counter); // "tv_screen%05d_cd"

    struct Post {
        const char* target;
        const char* command;
        const char* argument;
    };
    // Events of a fault test (32904 to 32909), in order; empty for other ids.
    static std::vector<Post> faultTest(int id);

    struct TestPage {
        int id;
        int pane;
        const char* plugin;
        const char* command;
        const char* page;
    };
    // The test page of an id (32911 to 32920), or null.
    static const TestPage* testPage(int id);

    // The fixed records the page test "setParamValue" sends, as JSON.
    static std::string sampleParamValues();
};
