// GdiplusStartup/GdiplusShutdown, GdipAlloc/GdipFree and the status helper.
#include "gdiplus/coverage_masks.h"
#include "gdiplus/linear_gradient_raster.h"
#include "gdiplus/live_objects.h"
#include "gdiplus/path_gradient_raster.h"
#include "gdiplus/status.h"

#include "core/last_error.h"

#include <winerror.h>

#include <cstdlib>
#include <set>

namespace vk::gdiplus {

namespace {

// Holds the tokens handed out by GdiplusStartup and not yet shut down. It is allocated once and
// never deleted, so it stays usable while statics are torn down at exit.
std::set<ULONG_PTR>& tokens()
{
    static auto* t = new std::set<ULONG_PTR>;
    return *t;
}

// Pre-incremented before each use, so the first token is 0x5001 and no token is ever zero.
ULONG_PTR g_nextToken = 0x5000;

// Maps a GDI+ status to the Win32 last-error code recorded by refuse. Any status not listed, Ok
// included, maps to ERROR_INVALID_PARAMETER.
DWORD win32ErrorFor(Gdiplus::Status s)
{
    switch (s) {
    case Gdiplus::OutOfMemory:
        return ERROR_NOT_ENOUGH_MEMORY;
    case Gdiplus::InsufficientBuffer:
        return ERROR_INSUFFICIENT_BUFFER;
    case Gdiplus::NotImplemented:
        return ERROR_CALL_NOT_IMPLEMENTED;
    case Gdiplus::FileNotFound:
        return ERROR_FILE_NOT_FOUND;
    case Gdiplus::AccessDenied:
        return ERROR_ACCESS_DENIED;
    case Gdiplus::UnknownImageFormat:
        return ERROR_INVALID_DATA;
    case Gdiplus::ValueOverflow:
        return ERROR_ARITHMETIC_OVERFLOW;
    default:
        return ERROR_INVALID_PARAMETER;
    }
}

} // namespace

// Records the matching Win32 error and returns the status unchanged, so a failure path can be
// written as return refuse(X).
Gdiplus::Status refuse(Gdiplus::Status status)
{
    vk::fail(win32ErrorFor(status));
    return status;
}

// True while at least one startup token has not yet been passed to GdiplusShutdown.
bool started()
{
    return !tokens().empty();
}

} // namespace vk::gdiplus

using namespace Gdiplus;
using namespace vk::gdiplus;

extern "C" Status WINAPI Gdiplus::GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input,
                                                 GdiplusStartupOutput* output)
{
    VK_GDIP_LOCK();
    if (!token || !input)
        return refuse(InvalidParameter);
    // Only versions 1 to 3 are accepted.
    if (input->GdiplusVersion < 1 || input->GdiplusVersion > 3)
        return refuse(UnsupportedGdiplusVersion);
    // With SuppressBackgroundThread the caller drives the hooks; there is no
    // background thread here, so the hooks do nothing.
    if (input->SuppressBackgroundThread) {
        // The output block is required only when the caller asks for the hooks.
        if (!output)
            return refuse(InvalidParameter);
        output->NotificationHook = [](ULONG_PTR* t) -> Status {
            if (t)
                *t = 1;
            return Ok;
        };
        output->NotificationUnhook = [](ULONG_PTR) {};
    }
    // Each startup gets a fresh token, so every startup needs its own shutdown.
    ULONG_PTR t = ++g_nextToken;
    tokens().insert(t);
    *token = t;
    return Ok;
}

extern "C" VOID WINAPI Gdiplus::GdiplusShutdown(ULONG_PTR token)
{
    VK_GDIP_LOCK();
    // A zero, unknown or already used token does nothing.
    tokens().erase(token);
    // The cached rasters, masks and string layouts are dropped only when the last token is
    // released. After two startups, the first shutdown keeps them.
    if (tokens().empty()) {
        dropPathGradientRasters();
        dropLinearGradientRasters();
        dropCoverageMasks();
        dropKeptLayouts();
    }
}

extern "C" void* WINGDIPAPI Gdiplus::DllExports::GdipAlloc(size_t size)
{
    // A zero size is raised to 1, so the call returns a non-null pointer unless memory runs out.
    return std::malloc(size ? size : 1);
}

extern "C" void WINGDIPAPI Gdiplus::DllExports::GdipFree(void* ptr)
{
    std::free(ptr);
}
