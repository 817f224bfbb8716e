#pragma once

#include <functional>
#include <string>

#include <numerix/NumerixExport.h>

namespace Numerix {

// Run-time control of the process logger beyond LoggerI: where lines go and
// which functions are traced. The environment sets the start values:
//   TRIVANTA_TRACE      comma- or semicolon-separated qualified-name patterns
//                       with the wildcards '*' and '?', e.g. "Facetta::*"
//   TRIVANTA_LOG_LEVEL  0..6; lines below it are dropped (default 4)
//   TRIVANTA_LOG_FILE   UTF-8 log file, appended to (default standard error)
class NUMERIX_EXPORT LogControl {
public:
    // Receives every line that passes the level filter (without line end).
    using Sink = std::function<void(int level, const std::wstring& line)>;

    // Replaces the trace patterns; the text has the form of TRIVANTA_TRACE.
    static void setTracePatterns(const std::string& patterns);
    static std::string getTracePatterns();

    // Sends lines to the sink instead of the log file; an empty sink restores
    // the file. Returns the sink that was installed before.
    static Sink setSink(Sink sink);

    // Sends lines to a file (UTF-8, appended); an empty path means standard
    // error. False when the file cannot be opened (the destination stays).
    static bool setLogFile(const std::string& path);

    // Writes out the pending fragment of the calling thread as a line.
    static void flush();
};

} // namespace Numerix
