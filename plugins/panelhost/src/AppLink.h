#pragma once

// The "app:" link grammar of the command pages: code, "@", then fields
// separated by ";" (target, command, argument pieces).

#include <string>

class AppLink {
public:
    enum class Outcome { Post, InvalidCommand, UndefinedCommand };

    struct Result {
        Outcome outcome = Outcome::UndefinedCommand;
        std::string target;
        std::string command;
        std::string argument;
    };

    // rest: the link after "app:", still percent-encoded as the browser gives
    // it; each field is decoded after splitting, so an encoded ";" stays in
    // its field. The pending target and command serve the "reload" link.
    static Result parse(const std::string& rest, const std::string& pendingTarget,
                        const std::string& pendingCommand);

    // The leading decimal integer: white space, an optional sign, digits; 0
    // without digits.
    static long leadingCode(const std::string& text);

    // Whether url begins with prefix, letters compared without case.
    static bool hasPrefix(const std::string& url, const std::string& prefix);
};
