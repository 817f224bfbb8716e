#include "AppLink.h"

#include <QByteArray>
#include <QUrl>

#include <cctype>
#include <vector>

namespace {

std::string decoded(const std::string& field)
{
    return QUrl::fromPercentEncoding(QByteArray::fromStdString(field)).toStdString();
}

} // namespace

long AppLink::leadingCode(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long value = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && value < 100000000L) {
        value = value * 10 + (text[i] - '0');
        ++i;
    }
    return negative ? -value : value;
}

bool AppLink::hasPrefix(const std::string& url, const std::string& prefix)
{
    if (url.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(url[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    }
    return true;
}

AppLink::Result AppLink::parse(const std::string& rest, const std::string& pendingTarget,
                               const std::string& pendingCommand)
{
    Result result;
    const long code = leadingCode(rest);
    const std::size_t at = rest.find('@');
    if (at == std::string::npos) {
        result.outcome = Outcome::InvalidCommand;
        return result;
    }
    // Runs of ";" count as one separator; no field is empty.
    std::vector<std::string> fields;
    std::string current;
    for (std::size_t i = at + 1; i <= rest.size(); ++i) {
        if (i == rest.size() || rest[i] == ';') {
            if (!current.empty())
                fields.push_back(decoded(current));
            current.clear();
        } else {
            current += rest[i];
        }
    }
    if (!fields.empty() && fields[0] == "reload") {
        result.target = pendingTarget;
        std::string name = pendingCommand;
        const std::size_t dot = pendingCommand.find('.');
        if (dot != std::string::npos && pendingCommand.find('.', dot + 1) == std::string::npos)
            name = pendingCommand.substr(0, dot);
        result.command = name + ".loadWebUI";
    } else if (fields.size() >= 2) {
        result.target = fields[0];
        result.command = fields[1];
        for (std::size_t i = 2; i < fields.size(); ++i) {
            if (i > 2)
                result.argument += ',';
            result.argument += fields[i];
        }
    } else {
        // No target or no command: refused like an unknown code.
        result.outcome = Outcome::UndefinedCommand;
        return result;
    }
    result.outcome = (code == 1001 || code == 1002) ? Outcome::Post : Outcome::UndefinedCommand;
    return result;
}
