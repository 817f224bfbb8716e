#pragma once

#include <numerix/LoggerI.h>

namespace Arbex {

// The trace frame shared by the operators: when tracing is on for the
// operation's qualified name, a begin line on entry and, on every exit, the
// status line (in the operation's own form, or none) and the end line, all
// at level 4. Failure lines of a traced operation go through line().
class TplOperatorTrace {
public:
    enum class StatusForm { None, Equals, Colon, ColonSpace };

    static constexpr int kTraceLevel = 4;
    static constexpr int kFailureLevel = 5;

    TplOperatorTrace(const wchar_t* name, StatusForm form) : m_name(name), m_form(form) {
        LoggerI& logger = GetLogger(nullptr);
        if (logger.isEnabled(name)) {
            m_logger = &logger;
            m_logger->printLine(kTraceLevel, L"--- begin %s ---", m_name);
        }
    }
    TplOperatorTrace(const TplOperatorTrace&) = delete;
    TplOperatorTrace& operator=(const TplOperatorTrace&) = delete;
    ~TplOperatorTrace() {
        if (m_logger && !m_finished) m_logger->printLine(kTraceLevel, L"--- end %s ---", m_name);
    }

    bool on() const { return m_logger != nullptr; }
    LoggerI* logger() const { return m_logger; }

    // Writes the status and end lines; returns the status for `return`.
    template <typename S>
    S finish(S status) {
        if (m_logger && !m_finished) {
            const int value = static_cast<int>(status);
            switch (m_form) {
            case StatusForm::Equals: m_logger->printLine(kTraceLevel, L"return status = %d", value); break;
            case StatusForm::Colon: m_logger->printLine(kTraceLevel, L"return status:%d", value); break;
            case StatusForm::ColonSpace: m_logger->printLine(kTraceLevel, L"return status: %d", value); break;
            case StatusForm::None: break;
            }
            m_logger->printLine(kTraceLevel, L"--- end %s ---", m_name);
        }
        m_finished = true;
        return status;
    }

private:
    const wchar_t* m_name;
    StatusForm m_form;
    LoggerI* m_logger = nullptr;
    bool m_finished = false;
};

} // namespace Arbex
