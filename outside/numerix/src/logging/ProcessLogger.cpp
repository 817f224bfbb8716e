#include "logging/ProcessLogger.h"

#include <cstdlib>
#include <cwchar>

#include "logging/FormatTranslator.h"
#include "logging/Utf8.h"
#include "logging/WildcardMatch.h"

namespace Numerix::detail {

namespace {

constexpr int kDefaultLevel = eLogLevelInfo;
// Bound on the cache of traced-name answers; names come from code, but a
// caller building names at run time must not grow it without end.
constexpr std::size_t kMaxCachedAnswers = 65536;
constexpr std::size_t kMaxCachedFormats = 65536;

std::vector<std::string> splitPatterns(const std::string& text) {
    std::vector<std::string> out;
    std::string current;
    auto push = [&] {
        std::size_t b = current.find_first_not_of(" \t\r\n");
        std::size_t e = current.find_last_not_of(" \t\r\n");
        if (b != std::string::npos) out.push_back(current.substr(b, e - b + 1));
        current.clear();
    };
    for (char c : text) {
        if (c == ',' || c == ';') push();
        else current.push_back(c);
    }
    push();
    return out;
}

// A fragment written without line end, waiting for the rest of its line.
struct PendingFragment {
    std::wstring text;
    int level = 0;
    ~PendingFragment() {
        if (!text.empty()) {
            // The thread ends with an unfinished line: write what there is.
            ProcessLogger::instance().flushPending();
        }
    }
};

thread_local PendingFragment t_pending;

} // namespace

ProcessLogger& ProcessLogger::instance() {
    static ProcessLogger* logger = new ProcessLogger();
    return *logger;
}

ProcessLogger::ProcessLogger() : m_level(kDefaultLevel) {
    m_cLocale = newlocale(LC_ALL_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    if (!m_cLocale) m_cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));

    if (const char* level = std::getenv("TRIVANTA_LOG_LEVEL")) {
        char* end = nullptr;
        long v = std::strtol(level, &end, 10);
        if (end != level && v >= 0 && v <= 6) m_level.store(static_cast<int>(v));
    }
    if (const char* trace = std::getenv("TRIVANTA_TRACE")) setTracePatterns(trace);
    m_file = stderr;
    if (const char* path = std::getenv("TRIVANTA_LOG_FILE")) {
        if (*path) setLogFile(path);
    }
}

ProcessLogger::~ProcessLogger() {
    if (m_ownsFile && m_file) std::fclose(m_file);
    if (m_cLocale) freelocale(m_cLocale);
}

void ProcessLogger::setTracePatterns(const std::string& patterns) {
    std::unique_lock lock(m_traceMutex);
    m_patterns = splitPatterns(patterns);
    m_patternText = patterns;
    m_answers.clear();
    m_anyPattern.store(!m_patterns.empty(), std::memory_order_release);
}

std::string ProcessLogger::getTracePatterns() const {
    std::shared_lock lock(m_traceMutex);
    return m_patternText;
}

bool ProcessLogger::matchName(const std::string& name) const {
    if (!m_anyPattern.load(std::memory_order_acquire)) return false;
    {
        std::shared_lock lock(m_traceMutex);
        auto it = m_answers.find(name);
        if (it != m_answers.end()) return it->second;
    }
    std::unique_lock lock(m_traceMutex);
    bool on = false;
    for (const std::string& p : m_patterns) {
        if (wildcardMatch(p, name)) {
            on = true;
            break;
        }
    }
    if (m_answers.size() >= kMaxCachedAnswers) m_answers.clear();
    m_answers.emplace(name, on);
    return on;
}

bool ProcessLogger::isEnabled(const char* qualifiedName) const {
    if (!qualifiedName || !m_anyPattern.load(std::memory_order_acquire)) return false;
    return matchName(qualifiedName);
}

bool ProcessLogger::isEnabled(const wchar_t* qualifiedName) const {
    if (!qualifiedName || !m_anyPattern.load(std::memory_order_acquire)) return false;
    return matchName(toUtf8(qualifiedName));
}

void ProcessLogger::setLogLevel(ELogLevel level) {
    int v = static_cast<int>(level);
    if (v < 0) v = 0;
    if (v > 6) v = 6;
    m_level.store(v);
}

ELogLevel ProcessLogger::getLogLevel() const { return static_cast<ELogLevel>(m_level.load()); }

std::wstring ProcessLogger::translated(const wchar_t* format) {
    std::wstring key(format);
    {
        std::shared_lock lock(m_formatMutex);
        auto it = m_formats.find(key);
        if (it != m_formats.end()) return it->second;
    }
    std::wstring value = translateFormat(format);
    std::unique_lock lock(m_formatMutex);
    if (m_formats.size() < kMaxCachedFormats) m_formats.emplace(std::move(key), value);
    return value;
}

std::wstring ProcessLogger::format(const wchar_t* fmt, va_list args) {
    if (!fmt) return std::wstring();
    const std::wstring glibcFormat = translated(fmt);

    wchar_t* buffer = nullptr;
    std::size_t size = 0;
    FILE* stream = open_wmemstream(&buffer, &size);
    if (!stream) return std::wstring(fmt);
    locale_t previous = uselocale(m_cLocale);
    va_list copy;
    va_copy(copy, args);
    const int n = std::vfwprintf(stream, glibcFormat.c_str(), copy);
    va_end(copy);
    uselocale(previous);
    std::fclose(stream);
    std::wstring out;
    if (n < 0) {
        // An argument that cannot be converted (for example a narrow string
        // that is not UTF-8): keep the format so the line is not lost.
        out = std::wstring(fmt) + L" [unformattable arguments]";
    } else {
        out.assign(buffer, size);
    }
    std::free(buffer);
    return out;
}

void ProcessLogger::emit(int level, const std::wstring& line) {
    std::lock_guard lock(m_outMutex);
    if (m_sink) {
        m_sink(level, line);
        return;
    }
    std::string bytes = toUtf8(line);
    bytes.push_back('\n');
    std::fwrite(bytes.data(), 1, bytes.size(), m_file);
    std::fflush(m_file);
}

int ProcessLogger::vprintLine(int level, const wchar_t* fmt, va_list args) {
    if (!passes(level)) return 0;
    std::wstring line = format(fmt, args);
    if (!t_pending.text.empty()) {
        line.insert(0, t_pending.text);
        t_pending.text.clear();
    }
    emit(level, line);
    return static_cast<int>(line.size());
}

int ProcessLogger::vprint(int level, const wchar_t* fmt, va_list args) {
    if (!passes(level)) return 0;
    const std::wstring text = format(fmt, args);
    if (t_pending.text.empty()) t_pending.level = level;
    t_pending.text += text;
    // Whole lines inside the fragment go out now.
    const std::size_t lastBreak = t_pending.text.rfind(L'\n');
    if (lastBreak != std::wstring::npos) {
        std::wstring done = t_pending.text.substr(0, lastBreak);
        t_pending.text.erase(0, lastBreak + 1);
        std::size_t from = 0;
        while (true) {
            const std::size_t at = done.find(L'\n', from);
            emit(t_pending.level, done.substr(from, at == std::wstring::npos ? std::wstring::npos : at - from));
            if (at == std::wstring::npos) break;
            from = at + 1;
        }
        t_pending.level = level;
    }
    return static_cast<int>(text.size());
}

void ProcessLogger::flushPending() {
    if (t_pending.text.empty()) return;
    std::wstring text;
    text.swap(t_pending.text);
    emit(t_pending.level, text);
}

LogControl::Sink ProcessLogger::setSink(LogControl::Sink sink) {
    std::lock_guard lock(m_outMutex);
    LogControl::Sink previous = std::move(m_sink);
    m_sink = std::move(sink);
    return previous;
}

bool ProcessLogger::setLogFile(const std::string& path) {
    FILE* file = stderr;
    bool owns = false;
    if (!path.empty()) {
        file = std::fopen(path.c_str(), "ab");
        if (!file) return false;
        owns = true;
    }
    std::lock_guard lock(m_outMutex);
    if (m_ownsFile && m_file) std::fclose(m_file);
    m_file = file;
    m_ownsFile = owns;
    return true;
}

} // namespace Numerix::detail
