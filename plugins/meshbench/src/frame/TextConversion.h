#pragma once

// Narrow (UTF-8) and wide text, and the small by-name helpers that command
// code shares.

#include <cstdint>
#include <memory>
#include <string>

std::wstring toWide(const std::string& text);
std::string toNarrow(const std::wstring& text);

// Stores a copy of the shared path under the box id with the type name
// "std::wstring"; true.
bool putInLockerBox(std::uint64_t boxId, const std::shared_ptr<std::wstring>& path);
