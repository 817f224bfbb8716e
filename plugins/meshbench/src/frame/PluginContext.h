#pragma once

// What the whole plug-in shares: the event handler the plug-in core handed
// over, the plug-in's name, the file of the current model, the binary choice
// of the last read or export, and the shape-id counter of the commands.

#include <cstdint>
#include <string>

class EventHandler;

namespace meshbench {

inline constexpr const char* kPluginName = "Meshbench";
inline constexpr const wchar_t* kPluginNameWide = L"Meshbench";
inline constexpr std::uint64_t kFirstShapeId = 1000000;

EventHandler* eventHandler();
void setEventHandler(EventHandler* handler);

// Posts (sender "oldtype", target, command, argument) through the plug-in core.
int postEvent(const std::string& target, const std::string& command, const std::string& argument = std::string());
int postEventFrom(const std::wstring& sender, const std::wstring& target, const std::wstring& command,
                  const std::wstring& argument);

} // namespace meshbench

// The path of the file the current model was read from or last written to.
extern std::wstring currentModelPath;
// The last file read was binary, or the last export chose binary.
extern bool binaryOutputFlag;
// Ids of pickable shapes the commands draw.
extern std::uint64_t nextShapeId;
