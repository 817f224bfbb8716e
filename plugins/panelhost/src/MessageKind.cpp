#include "MessageKind.h"

#include <cmath>

MessageKind::Look MessageKind::classify(const std::wstring& text)
{
    Look look;
    const wchar_t first = text.empty() ? L'\0' : text.front();
    switch (first) {
    case L'@':
        look.kind = Kind::Status;
        break;
    case L'!':
        look.kind = Kind::Error;
        look.bitmap = 339;
        look.colour = 0xFF0000;
        look.timer = 2000;
        break;
    case L'%':
        look.kind = Kind::Notice;
        look.colour = 0x00FF00;
        look.timer = 2001;
        break;
    case L'?':
        look.kind = Kind::Warning;
        look.bitmap = 341;
        look.colour = 0x961919;
        break;
    default:
        look.shown = text;
        return look;
    }
    look.shown = text.substr(1);
    return look;
}

int MessageKind::pulse(float phase)
{
    const float value = 63.0f * std::sin(phase) + 190.0f;
    return static_cast<int>(value) & 0xFF;
}
