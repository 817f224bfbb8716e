#pragma once

#include <exception>
#include <string>

#include <numerix/LoggerI.h>

namespace Facetta {

// The tracing frame of one mesh-core operation. It asks the process logger
// once whether tracing is on for the qualified name and writes nothing when
// it is off.
//
// Begin/end form (the default):
//     TraceScope trace("Facetta::PolyHedron::getEdges");
//     ...
//     return trace.result(status);
// writes "--- begin %s ---" now, and at the end "niStat = %d" (when a result
// was recorded) and "--- end %s ---".
//
// Enter/exit form: TraceScope trace(name, TraceScope::EnterExit), then
//     trace.enter(L"vid1/2= %d/%d", a, b);  -> "enter PolyHedron::flipTriangleEdge. vid1/2= 1/2"
//     trace.exit(L"status= %d", st);        -> "exit PolyHedron::flipTriangleEdge. status= 0"
// where the written name drops the library namespace.
class TraceScope {
public:
    enum Form { BeginEnd, EnterExit };

    explicit TraceScope(const char* qualifiedName, Form form = BeginEnd)
        : m_logger(GetLogger(nullptr)), m_name(qualifiedName ? qualifiedName : ""), m_form(form) {
        m_on = m_logger.isEnabled(m_name.c_str());
        if (m_on && m_form == BeginEnd) m_logger.printLine(eLogLevelInfo, L"--- begin %S ---", m_name.c_str());
    }
    ~TraceScope() {
        if (!m_on || m_form != BeginEnd) return;
        // While a cancellation unwinds there is no status to report.
        if (m_hasResult && std::uncaught_exceptions() == m_uncaught)
            m_logger.printLine(eLogLevelInfo, L"niStat = %d", m_result);
        m_logger.printLine(eLogLevelInfo, L"--- end %S ---", m_name.c_str());
    }
    TraceScope(const TraceScope&) = delete;
    TraceScope& operator=(const TraceScope&) = delete;

    bool on() const { return m_on; }
    LoggerI& logger() const { return m_logger; }

    // Records the status for the end frame and hands it back.
    int result(int status) {
        m_result = status;
        m_hasResult = true;
        return status;
    }

    // A line at a level, only when tracing.
    template <typename... Args>
    void line(int level, const wchar_t* format, Args... args) const {
        if (m_on) m_logger.printLine(level, format, args...);
    }
    // Level 4 information.
    template <typename... Args>
    void info(const wchar_t* format, Args... args) const {
        line(eLogLevelInfo, format, args...);
    }
    // Level 5: "<step>() was failed. niStat = <status>".
    void stepFailed(const wchar_t* step, int status) const {
        line(eLogLevelFailure, L"%s() was failed. niStat = %d", step, status);
    }
    // Level 5 with the given text, e.g. a rejected input.
    template <typename... Args>
    void failure(const wchar_t* format, Args... args) const {
        line(eLogLevelFailure, format, args...);
    }
    // Level 6: an error of the operation itself.
    template <typename... Args>
    void error(const wchar_t* format, Args... args) const {
        line(eLogLevelError, format, args...);
    }

    // Enter/exit lines: "enter <Class::operation>." followed by the arguments.
    template <typename... Args>
    void enter(const wchar_t* format = nullptr, Args... args) const {
        frame(L"enter", format, args...);
    }
    template <typename... Args>
    void exit(const wchar_t* format = nullptr, Args... args) const {
        frame(L"exit", format, args...);
    }

private:
    // The name without its library namespace.
    const char* shortName() const {
        const std::string::size_type at = m_name.find("::");
        return at == std::string::npos ? m_name.c_str() : m_name.c_str() + at + 2;
    }

    template <typename... Args>
    void frame(const wchar_t* word, const wchar_t* format, Args... args) const {
        if (!m_on) return;
        std::wstring full(word);
        full += L" %S.";
        if (format && *format) {
            full += L' ';
            full += format;
        }
        m_logger.printLine(eLogLevelInfo, full.c_str(), shortName(), args...);
    }

    LoggerI& m_logger;
    std::string m_name;
    Form m_form;
    bool m_on = false;
    bool m_hasResult = false;
    int m_result = 0;
    int m_uncaught = std::uncaught_exceptions();
};

// A failure that is always recorded, whatever the tracing: level 5 or 6 with
// the caller and the failed step in the text, e.g.
//     logAlways(5, L"PolyHedron::mergePolyHedron->BVHPoint::create. status= %d", st);
template <typename... Args>
void logAlways(int level, const wchar_t* format, Args... args) {
    GetLogger(nullptr).printLine(level, format, args...);
}

} // namespace Facetta
