#pragma once

// How the message line shows a text: the first character chooses the status
// bar ("@"), an error ("!"), a notice ("%"), a warning ("?") or a plain
// message; the leading character itself is not shown.

#include <string>

class MessageKind {
public:
    enum class Kind { Status, Error, Notice, Warning, Plain };

    struct Look {
        Kind kind = Kind::Plain;
        std::wstring shown;
        int bitmap = 340;      // 339 error, 340 notice and plain, 341 warning
        unsigned colour = 0;   // 0xRRGGBB
        int timer = 0;         // pulse timer: 2000 error, 2001 notice, 0 none
    };

    static Look classify(const std::wstring& text);

    // Pulse brightness for a phase: 63 sin(phase) + 190 in single precision,
    // truncated, low 8 bits.
    static int pulse(float phase);
};
