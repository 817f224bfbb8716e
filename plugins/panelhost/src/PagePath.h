#pragma once

// Paths of the pages the window shows: command pages inside a plug-in's
// resources folder with their language variants, and the about page.

#include <functional>
#include <string>

class PagePath {
public:
    using Exists = std::function<bool(const std::string&)>;

    // The page file F in the language's variant stem_<lang>.ext when the file
    // name holds no "_", splits at "." into exactly two parts and the variant
    // exists; else F unchanged.
    static std::string localizedCommandPage(const std::string& page, const std::string& language,
                                            const Exists& exists);
    // The about page's variant: "_<lang>" appended to the second-to-last
    // dot-separated part of the file name, when that file exists.
    static std::string localizedAboutPage(const std::string& page, const std::string& language,
                                          const Exists& exists);
    // Last "/"-separated part.
    static std::string fileName(const std::string& path);
    // Letters A to Z lowered, nothing else folded.
    static std::string asciiLower(const std::string& text);
};
