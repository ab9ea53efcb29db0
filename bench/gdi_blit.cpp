// GDI speed: BitBlt SRCCOPY between two 1024 x 1024 32-bpp DIB sections next
// to a memcpy of the same bytes, FillRect of the same size, and TextOutA.
#include <windows.h>

#include "table_rows.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

// Each surface is kSide x kSide pixels of 4 bytes: 1024 x 1024 x 4 = 4,194,304 bytes per copy or
// fill.
constexpr int kSide = 1024;

// A memory DC with a 32-bit DIB section selected into it, its bits filled with one byte value so
// every pixel is set.
struct Dib {
    Dib()
    {
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bi.bmiHeader.biWidth = kSide;
        // The negative height makes the DIB top-down.
        bi.bmiHeader.biHeight = -kSide;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        dc = CreateCompatibleDC(nullptr);
        bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        old = SelectObject(dc, bmp);
        std::memset(bits, 0x5A, size_t(kSide) * kSide * 4);
    }
    // The original bitmap is selected back in before the DIB and the DC are deleted.
    ~Dib()
    {
        SelectObject(dc, old);
        DeleteObject(bmp);
        DeleteDC(dc);
    }
    HDC dc;
    HBITMAP bmp;
    HGDIOBJ old;
    void* bits = nullptr;
};

void BM_BitBltSrcCopy1024(benchmark::State& state)
{
    Dib src, dst;
    for (auto _ : state) {
        BitBlt(dst.dc, 0, 0, kSide, kSide, src.dc, 0, 0, SRCCOPY);
        // ClobberMemory tells the compiler that memory may have changed, so the work in the loop
        // is not optimised away.
        benchmark::ClobberMemory();
    }
    // Reports throughput as iterations times the surface's byte count, so the blit and memcpy
    // rates compare directly.
    state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 4);
}
BENCHMARK(BM_BitBltSrcCopy1024);

void BM_MemcpySameBytes(benchmark::State& state)
{
    // Two buffers of the same byte count as one DIB, with different contents.
    std::vector<uint32_t> a(size_t(kSide) * kSide, 1), b(size_t(kSide) * kSide, 2);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size() * 4);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 4);
}
BENCHMARK(BM_MemcpySameBytes);

void BM_FillRect1024(benchmark::State& state)
{
    Dib dst;
    HBRUSH brush = CreateSolidBrush(RGB(10, 20, 30));
    RECT r{0, 0, kSide, kSide};
    for (auto _ : state) {
        FillRect(dst.dc, &r, brush);
        benchmark::ClobberMemory();
    }
    DeleteObject(brush);
    // Counted with the same byte total as the copies, so the fill reports a comparable rate.
    state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 4);
}
BENCHMARK(BM_FillRect1024);

void BM_TextOutShort(benchmark::State& state)
{
    Dib dst;
    SelectObject(dst.dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dst.dc, TRANSPARENT);
    // The count is the array size minus its terminator, the string's byte length in the source's
    // encoding, which TextOutA reads in the system's ANSI code page.
    const char text[] = "确定 OK Cancel";
    for (auto _ : state)
        TextOutA(dst.dc, 10, 10, text, int(sizeof text - 1));
}
BENCHMARK(BM_TextOutShort);

} // namespace

int main(int argc, char** argv)
{
    // One table row sets the BitBlt benchmark against the memcpy baseline from the same run.
    velkaro::bench::runWithTable(argc, argv,
                                 {{"BitBlt 1024² SRCCOPY / memcpy of the same bytes",
                                   {"BM_BitBltSrcCopy1024"},
                                   "BM_MemcpySameBytes",
                                   1.2}});
    return 0;
}
