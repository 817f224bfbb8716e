#include "PagePath.h"

#include <vector>

namespace {

std::vector<std::string> pieces(const std::string& text, char separator)
{
    std::vector<std::string> out(1);
    for (const char c : text) {
        if (c == separator)
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

} // namespace

std::string PagePath::fileName(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string PagePath::asciiLower(const std::string& text)
{
    std::string out = text;
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::string PagePath::localizedCommandPage(const std::string& page, const std::string& language,
                                           const Exists& exists)
{
    const std::string name = fileName(page);
    if (name.find('_') != std::string::npos || language.empty())
        return page;
    const std::vector<std::string> parts = pieces(name, '.');
    if (parts.size() != 2)
        return page;
    const std::string folder = page.substr(0, page.size() - name.size());
    const std::string candidate = folder + parts[0] + "_" + language + "." + parts[1];
    return exists(candidate) ? candidate : page;
}

std::string PagePath::localizedAboutPage(const std::string& page, const std::string& language,
                                         const Exists& exists)
{
    if (page.empty() || language.empty())
        return page;
    const std::string name = fileName(page);
    std::vector<std::string> parts = pieces(name, '.');
    if (parts.size() < 2)
        return page;
    parts[parts.size() - 2] += "_" + language;
    std::string joined;
    for (std::size_t i = 0; i < parts.size(); ++i)
        joined += (i ? "." : "") + parts[i];
    const std::string candidate = page.substr(0, page.size() - name.size()) + joined;
    return exists(candidate) ? candidate : page;
}
