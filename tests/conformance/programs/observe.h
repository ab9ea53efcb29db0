// The observation log every conformance program prints: one "key = value"
// line per observation on standard output, the same program built against
// our layer and against the system's DLLs. The compare step matches the two
// logs line by line, so values must not hold anything a run makes up (handles,
// addresses, times): print what a program can rely on.
#ifndef VK_CONFORMANCE_OBSERVE_H
#define VK_CONFORMANCE_OBSERVE_H

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace obs {

inline int& count()
{
    static int n = 0;
    return n;
}

inline std::string format(const char* fmt, ...)
{
    char buf[4096];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    return buf;
}

inline void line(const std::string& key, const std::string& value)
{
    std::printf("%s = %s\n", key.c_str(), value.c_str());
    std::fflush(stdout);
    ++count();
}

inline void value(const std::string& key, long long v) { line(key, format("%lld", v)); }
inline void hex(const std::string& key, DWORD v) { line(key, format("0x%lx", (unsigned long)v)); }
inline void flag(const std::string& key, bool v) { line(key, v ? "true" : "false"); }

// An ASCII text as WCHARs, for programs written without wide literals.
inline std::basic_string<WCHAR> u16(const char* s)
{
    std::basic_string<WCHAR> out;
    for (; *s; ++s)
        out += WCHAR(*s);
    return out;
}

inline std::string rect(const RECT& r) { return format("%ld,%ld,%ld,%ld", long(r.left), long(r.top), long(r.right), long(r.bottom)); }

// A call's result, and when it is 0 (failure for most calls) the last error
// it left, set to a marker first so a call that leaves it alone shows as such.
#define OBS_CALL(key, expr)                                                              \
    do {                                                                                 \
        SetLastError(0xBEEF);                                                            \
        long long obs_result_ = (long long)(expr);                                       \
        DWORD obs_error_ = GetLastError();                                               \
        if (obs_result_)                                                                 \
            obs::line(key, obs::format("%lld", obs_result_));                            \
        else                                                                             \
            obs::line(key, obs::format("0 error %lu", (unsigned long)obs_error_));        \
    } while (0)

// Whether a handle-returning call succeeded, with its last error.
#define OBS_HANDLE(key, expr, out)                                                        \
    do {                                                                                 \
        SetLastError(0xBEEF);                                                            \
        out = (expr);                                                                    \
        DWORD obs_error_ = GetLastError();                                               \
        obs::line(key, out ? std::string("handle") : obs::format("null error %lu", (unsigned long)obs_error_)); \
    } while (0)

inline void end()
{
    std::printf("end = %d observations\n", count());
    std::fflush(stdout);
}

// Delivers what is posted and pending (paint, timers due) without waiting.
inline void flush(HWND hwnd = nullptr)
{
    MSG m;
    for (int i = 0; i < 10000 && PeekMessageA(&m, hwnd, 0, 0, PM_REMOVE); ++i) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

// The pixels a region holds, row by row: "y0-y1 x0-x1,x0-x1;..." with equal
// rows run together. Systems band the same region into different rectangle
// lists, so the rectangles themselves are not compared.
inline std::string regionRows(HRGN rgn)
{
    DWORD size = GetRegionData(rgn, 0, nullptr);
    if (!size)
        return "none";
    std::vector<char> buf(size);
    auto* data = reinterpret_cast<RGNDATA*>(buf.data());
    if (GetRegionData(rgn, size, data) != size)
        return "failed";
    const RECT* r = reinterpret_cast<const RECT*>(data->Buffer);
    if (data->rdh.nCount == 0)
        return "empty";
    long top = r[0].top, bottom = r[0].bottom;
    for (DWORD i = 0; i < data->rdh.nCount; ++i) {
        top = r[i].top < top ? r[i].top : top;
        bottom = r[i].bottom > bottom ? r[i].bottom : bottom;
    }
    std::string out, last;
    long runStart = top;
    auto spansOf = [&](long y) {
        std::vector<std::pair<long, long>> spans;
        for (DWORD i = 0; i < data->rdh.nCount; ++i)
            if (r[i].top <= y && y < r[i].bottom)
                spans.push_back({r[i].left, r[i].right});
        std::string s;
        // Rectangles in a row come sorted by x; touching ones join.
        for (size_t i = 0; i < spans.size(); ++i) {
            long l = spans[i].first, rr = spans[i].second;
            while (i + 1 < spans.size() && spans[i + 1].first <= rr)
                rr = spans[++i].second > rr ? spans[i].second : rr;
            s += format("%s%ld-%ld", s.empty() ? "" : ",", l, rr);
        }
        return s;
    };
    for (long y = top; y <= bottom; ++y) {
        std::string s = y < bottom ? spansOf(y) : std::string("end");
        if (y > top && s != last) {
            out += format("%s%ld-%ld %s", out.empty() ? "" : ";", runStart, y, last.empty() ? "none" : last.c_str());
            runStart = y;
        }
        last = s;
    }
    return out;
}

} // namespace obs

#endif
