// Chooses the backend: VELKARO_BACKEND=x11|headless, otherwise x11 when
// $DISPLAY opens and headless when it does not.
#include "backend/backend.h"
#include "backend/headless.h"
#include "core/clock.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace vk {

namespace {

// The holder is allocated once and never freed, so it is not destroyed at exit and code that runs
// during static destruction can still reach the backend.
std::unique_ptr<Backend>& slot()
{
    static std::unique_ptr<Backend>* b = new std::unique_ptr<Backend>();
    return *b;
}

// The order of checks: VELKARO_BACKEND=headless wins outright, =x11 must succeed or the process
// ends, and any other or missing value falls through to guessing from $DISPLAY.
std::unique_ptr<Backend> choose()
{
    const char* want = getenv("VELKARO_BACKEND");
    const char* display = getenv("DISPLAY");
    if (want && strcmp(want, "headless") == 0)
        return createHeadlessBackend(1024, 768);
    if (want && strcmp(want, "x11") == 0) {
        auto b = createX11Backend(display);
        if (!b) {
            fprintf(stderr, "velkaro: VELKARO_BACKEND=x11 but the display \"%s\" cannot be opened\n",
                    display ? display : "");
            // An explicit x11 request never falls back to headless.
            exit(1);
        }
        return b;
    }
    // An unset or empty $DISPLAY goes straight to a 1024x768 headless screen, with no message.
    if (display && *display) {
        if (auto b = createX11Backend(display))
            return b;
        fprintf(stderr, "velkaro: cannot open display \"%s\"; using the headless screen\n", display);
    }
    return createHeadlessBackend(1024, 768);
}

} // namespace

Backend& backend()
{
    auto& b = slot();
    // The backend is chosen lazily on the first call, so a setBackend before that call means
    // choose never runs.
    if (!b)
        b = choose();
    return *b;
}

// Unlike backend(), this never creates a backend.
bool backendStarted() { return slot() != nullptr; }

namespace {
DropQuery g_dropQuery = nullptr;
}

void setDropQuery(DropQuery query) { g_dropQuery = query; }

// Without an installed query, no drop is accepted.
bool dropAcceptedAt(POINT screen) { return g_dropQuery && g_dropQuery(screen); }

void setBackend(std::unique_ptr<Backend> b) { slot() = std::move(b); }

HeadlessBackend* headlessBackend()
{
    // This does not start a backend, and the dynamic_cast yields null while the x11 backend runs.
    return backendStarted() ? dynamic_cast<HeadlessBackend*>(slot().get()) : nullptr;
}

uint64_t nowMs() { return backend().nowMs(); }

void sleepMs(uint32_t ms)
{
    // On headless, sleeping only advances the virtual clock and returns at once, so timed code
    // under test takes no real time.
    if (HeadlessBackend* h = headlessBackend()) {
        h->advance(ms);
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace vk
