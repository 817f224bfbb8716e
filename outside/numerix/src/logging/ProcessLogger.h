#pragma once

#include <atomic>
#include <clocale>
#include <cstdio>
#include <locale.h>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include <numerix/LogControl.h>
#include <numerix/LoggerI.h>

namespace Numerix::detail {

// The one logger of the process. Made on first use and never destroyed, so
// that code running at process exit (static destructors, thread exits) can
// still log.
class ProcessLogger final : public LoggerI {
public:
    static ProcessLogger& instance();

    bool isEnabled(const char* qualifiedName) const override;
    bool isEnabled(const wchar_t* qualifiedName) const override;
    void setLogLevel(ELogLevel level) override;
    ELogLevel getLogLevel() const override;
    int vprintLine(int level, const wchar_t* format, va_list args) override;
    int vprint(int level, const wchar_t* format, va_list args) override;

    void setTracePatterns(const std::string& patterns);
    std::string getTracePatterns() const;
    LogControl::Sink setSink(LogControl::Sink sink);
    bool setLogFile(const std::string& path);
    void flushPending();

private:
    ProcessLogger();
    ~ProcessLogger() override;

    bool passes(int level) const { return level >= m_level.load(std::memory_order_relaxed); }
    bool matchName(const std::string& name) const;
    std::wstring format(const wchar_t* format, va_list args);
    std::wstring translated(const wchar_t* format);
    void emit(int level, const std::wstring& line);

    std::atomic<int> m_level;

    // Trace patterns and the answers already given for names.
    mutable std::shared_mutex m_traceMutex;
    std::vector<std::string> m_patterns;
    std::string m_patternText;
    mutable std::unordered_map<std::string, bool> m_answers;
    std::atomic<bool> m_anyPattern{false};

    std::shared_mutex m_formatMutex;
    std::unordered_map<std::wstring, std::wstring> m_formats;

    locale_t m_cLocale = nullptr;

    // Output: one lock around every write, so lines never interleave.
    std::mutex m_outMutex;
    FILE* m_file = nullptr;
    bool m_ownsFile = false;
    LogControl::Sink m_sink;
};

} // namespace Numerix::detail
