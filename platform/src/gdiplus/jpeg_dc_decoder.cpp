// See jpeg_dc_decoder.h.
//
// Two decoders share the work. The first reads from the start of the data.
// The second starts in the middle, at a restart marker when the file has
// them, else at an arbitrary byte, not knowing which block it is in; JPEG's
// Huffman codes resynchronise by themselves, so after a little garbage it
// decodes the same blocks the first one will. It notes where each block it
// decodes starts. When the first decoder reaches a block start the second
// one noted, with the same place in the MCU, both decode identically from
// there: the first stops and takes the second's blocks from that point on.
// DC values are kept as differences until both halves are joined, since the
// second decoder cannot know the predictor it starts with.
#include "gdiplus/jpeg_dc_decoder.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

namespace vk::gdiplus {

namespace {

constexpr int kLookBits = 11;
constexpr int kRunBits = 12;
constexpr size_t kChunkBytes = 64 * 1024;
constexpr int kBlockCoefficients = 64;
// The second decoder notes this many block starts; the first one must meet
// one of them or decode everything itself.
constexpr size_t kMaxNotedStarts = 1 << 16;
// Pictures with fewer blocks are not worth a second thread.
constexpr size_t kMinBlocksToShare = 1 << 14;

// ---- Huffman tables -----------------------------------------------------

struct Huffman {
    // Next kLookBits bits -> code length << 8 | value; 0 for longer codes.
    std::array<uint16_t, 1 << kLookBits> fast{};
    // For AC codes being skipped: the next kRunBits bits -> as many whole
    // codes with their value bits as fit: bits << 16 | coefficients passed
    // << 8 | 1 when the last one ends the block; 0 when not even one fits.
    std::array<uint32_t, 1 << kRunBits> run{};
    std::array<int32_t, 18> maxCode{};
    std::array<int32_t, 18> valueOffset{};
    std::array<uint8_t, 256> values{};
};

// The value whose code starts bits (left-aligned, at most avail of them
// valid) and its code length; false when no complete code is there.
bool decodeAligned(const Huffman& h, uint32_t bits, int avail, int& value, int& length)
{
    for (int len = 1; len <= std::min(avail, 16); ++len) {
        int32_t code = int32_t(bits >> (32 - len));
        if (code <= h.maxCode[len]) {
            value = h.values[size_t(code + h.valueOffset[len]) & 0xff];
            length = len;
            return true;
        }
    }
    return false;
}

void buildRuns(Huffman& h)
{
    for (uint32_t pattern = 0; pattern < (1u << kRunBits); ++pattern) {
        uint32_t bits = pattern << (32 - kRunBits);
        int used = 0, passed = 0;
        bool ends = false;
        for (;;) {
            int value, length;
            if (!decodeAligned(h, bits << used, kRunBits - used, value, length))
                break;
            int size = value & 15, run = value >> 4;
            if (used + length + size > kRunBits)
                break;
            used += length + size;
            if (size == 0 && run != 15) {
                ends = true;
                break;
            }
            passed += size ? run + 1 : 16;
            if (passed >= kBlockCoefficients)
                break;
        }
        if (used)
            h.run[pattern] = uint32_t(used) << 16 | uint32_t(passed) << 8 | uint32_t(ends);
    }
}

bool buildHuffman(const HuffmanSpec& spec, bool ac, Huffman& out)
{
    int total = 0;
    for (int len = 1; len <= 16; ++len)
        total += spec.counts[len];
    if (total == 0 || total > 256)
        return false;
    out.values = spec.values;
    int32_t code = 0;
    int index = 0;
    for (int len = 1; len <= 16; ++len) {
        int n = spec.counts[len];
        out.valueOffset[len] = index - code;
        for (int i = 0; i < n; ++i, ++index, ++code) {
            if (len <= kLookBits) {
                uint8_t value = spec.values[index];
                int shift = kLookBits - len;
                for (int fill = 0; fill < (1 << shift); ++fill) {
                    int slot = (code << shift) | fill;
                    out.fast[slot] = uint16_t(len << 8 | value);
                }
            }
        }
        out.maxCode[len] = n ? code - 1 : -1;
        // Codes of one length must leave room for the next.
        if (code > (1 << len))
            return false;
        code <<= 1;
    }
    out.maxCode[17] = INT32_MAX;
    if (ac)
        buildRuns(out);
    return true;
}

// ---- Reading bits -----------------------------------------------------------

class BitReader {
public:
    BitReader(PictureSource& source, uint64_t start, uint64_t end) : m_source(source), m_end(end)
    {
        if (const uint8_t* memory = source.contiguous()) {
            m_ptr = memory + start;
            m_limit = memory + end;
            m_base = memory;
            m_bufferStart = 0;
        } else {
            m_chunk.reset(new (std::nothrow) uint8_t[kChunkBytes]);
            m_bufferStart = start;
            m_ptr = m_limit = m_chunk.get();
            m_base = m_chunk.get();
        }
    }

    bool usable() const { return m_source.contiguous() || m_chunk; }

    // The reader's working state, kept in registers while a block decodes.
    struct Hot {
        uint64_t bits;
        int count;
        const uint8_t* ptr;
        const uint8_t* limit;
        uint64_t dataBytes;
    };
    Hot load() const { return Hot{m_bits, m_count, m_ptr, m_limit, m_dataBytes}; }
    void store(const Hot& h)
    {
        m_bits = h.bits;
        m_count = h.count;
        m_ptr = h.ptr;
        m_limit = h.limit;
        m_dataBytes = h.dataBytes;
    }
    // Nothing the byte-by-byte path must see: no marker met, no offset to note.
    bool plain() const { return !m_marker && !m_watch; }
    // Tops up the working state to at least 56 bits.
    void fill(Hot& h)
    {
        if (h.limit - h.ptr >= 8 && plain()) {
            uint64_t x = 0;
            for (int i = 0; i < 8; ++i)
                x = x << 8 | h.ptr[i];
            uint64_t inverted = ~x;
            // The bytes before the first 0xFF go in at once.
            uint64_t ffs = (inverted - 0x0101010101010101ull) & ~inverted & 0x8080808080808080ull;
            int take = (64 - h.count) >> 3;
            if (ffs) {
                // A flag may also mark the byte just before an 0xFF: stopping
                // there too is harmless.
                int plainBytes = __builtin_clzll(ffs) >> 3;
                take = std::min(take, plainBytes);
            }
            if (take > 0) {
                h.bits |= (x >> (64 - 8 * take)) << (64 - 8 * take - h.count);
                h.ptr += take;
                h.count += 8 * take;
                h.dataBytes += uint64_t(take);
                if (h.count > 56)
                    return;
            }
        }
        store(h);
        fillSlowly();
        h = load();
    }

    uint32_t peek(int n) const { return uint32_t(m_bits >> (64 - n)); }
    void skip(int n)
    {
        m_bits <<= n;
        m_count -= n;
    }
    int count() const { return m_count; }
    // Data bits read so far (stuffing and markers left out).
    uint64_t position() const { return m_dataBytes * 8 - uint64_t(m_count - m_zeroBits); }
    // Bits of the picture's data not read yet; negative once zeros were read.
    int realBits() const { return m_count - m_zeroBits; }

    // At a marker, with nothing but its padding bits before it.
    bool atMarker(uint8_t& code)
    {
        fillSlowly();
        if (!m_marker || realBits() >= 8 || realBits() < 0)
            return false;
        code = m_markerCode;
        return true;
    }
    // Steps over the marker the reader stopped at and starts afresh after it.
    void passMarker()
    {
        m_bits = 0;
        m_count = 0;
        m_zeroBits = 0;
        m_marker = false;
    }
    // Notes how many data bytes come before offset when the reader gets there.
    void watch(uint64_t offset)
    {
        m_watch = true;
        m_watchOffset = offset;
    }
    bool watched(uint64_t& dataBytes) const
    {
        dataBytes = m_watchedDataBytes;
        return !m_watch && m_watchedDataBytes != UINT64_MAX;
    }
    bool failed() const { return m_failed; }

private:
    uint64_t offset() const { return m_bufferStart + uint64_t(m_ptr - m_base); }

    void fillSlowly()
    {
        while (m_count <= 56) {
            if (m_marker) {
                m_count += 8;
                m_zeroBits += 8;
                continue;
            }
            if (m_watch && offset() == m_watchOffset) {
                m_watchedDataBytes = m_dataBytes;
                m_watch = false;
            }
            int b = nextByte();
            if (b < 0) {
                m_marker = true;
                m_markerCode = 0;
                continue;
            }
            if (b == 0xff) {
                // Fill bytes may pad a marker; 0xFF 0x00 is a data byte.
                int c;
                do
                    c = nextByte();
                while (c == 0xff);
                if (c != 0) {
                    m_marker = true;
                    m_markerCode = c < 0 ? 0 : uint8_t(c);
                    continue;
                }
            }
            m_bits |= uint64_t(b) << (56 - m_count);
            m_count += 8;
            ++m_dataBytes;
        }
    }

    int nextByte()
    {
        if (m_ptr < m_limit)
            return *m_ptr++;
        if (m_source.contiguous() || m_chunk == nullptr)
            return -1;
        uint64_t at = offset();
        if (at >= m_end)
            return -1;
        ptrdiff_t n = m_source.read(at, m_chunk.get(), size_t(std::min<uint64_t>(kChunkBytes, m_end - at)));
        if (n <= 0) {
            m_failed = n < 0;
            return -1;
        }
        m_bufferStart = at;
        m_ptr = m_chunk.get();
        m_limit = m_ptr + n;
        return *m_ptr++;
    }

    PictureSource& m_source;
    std::unique_ptr<uint8_t[]> m_chunk;
    const uint8_t* m_base = nullptr;  // what m_bufferStart is the offset of
    const uint8_t* m_ptr = nullptr;
    const uint8_t* m_limit = nullptr;
    uint64_t m_bufferStart = 0;
    uint64_t m_end;
    uint64_t m_bits = 0;
    int m_count = 0;
    int m_zeroBits = 0;
    uint64_t m_dataBytes = 0;
    bool m_marker = false;
    uint8_t m_markerCode = 0;
    bool m_watch = false;
    uint64_t m_watchOffset = 0;
    uint64_t m_watchedDataBytes = UINT64_MAX;
    bool m_failed = false;
};

using Hot = BitReader::Hot;

inline uint32_t peekBits(const Hot& h, int n)
{
    return uint32_t(h.bits >> (64 - n));
}

inline void skipBits(Hot& h, int n)
{
    h.bits <<= n;
    h.count -= n;
}

// One value of a code longer than the look-ahead; -1 for a code no table has.
int slowDecode(Hot& h, const Huffman& table)
{
    for (int len = kLookBits + 1; len <= 16; ++len) {
        int32_t code = int32_t(peekBits(h, len));
        if (code <= table.maxCode[len]) {
            skipBits(h, len);
            return table.values[size_t(code + table.valueOffset[len]) & 0xff];
        }
    }
    return -1;
}

// Decodes one block's DC difference and steps over its AC coefficients.
// False for data no valid stream holds.
inline bool decodeBlock(BitReader& r, const Huffman& dc, const Huffman& ac, int16_t& diff)
{
    Hot h = r.load();
    if (h.count < 32)
        r.fill(h);
    uint16_t e = dc.fast[peekBits(h, kLookBits)];
    int size;
    if (e) {
        skipBits(h, e >> 8);
        size = e & 0xff;
    } else {
        size = slowDecode(h, dc);
        if (size < 0) {
            r.store(h);
            return false;
        }
    }
    if (size > 11) {
        r.store(h);
        return false;
    }
    int value = 0;
    if (size) {
        if (h.count < 32)
            r.fill(h);
        value = int(peekBits(h, size));
        skipBits(h, size);
        if (value < (1 << (size - 1)))
            value -= (1 << size) - 1;
    }
    diff = int16_t(value);
    for (int k = 1; k < kBlockCoefficients;) {
        if (h.count < 32)
            r.fill(h);
        // Several codes at once while they stay inside the block.
        uint32_t e = ac.run[peekBits(h, kRunBits)];
        int passed = (e >> 8) & 0xff;
        if (e && k + passed <= ((e & 1) ? kBlockCoefficients - 1 : kBlockCoefficients)) {
            skipBits(h, int(e >> 16));
            if (e & 1)
                break;
            k += passed;
            continue;
        }
        int symbol;
        if (uint16_t f = ac.fast[peekBits(h, kLookBits)]) {
            skipBits(h, f >> 8);
            symbol = f & 0xff;
        } else {
            symbol = slowDecode(h, ac);
            if (symbol < 0) {
                r.store(h);
                return false;
            }
        }
        int run = symbol >> 4, bits = symbol & 15;
        if (bits) {
            if (h.count < 32)
                r.fill(h);
            skipBits(h, bits);
            k += run + 1;
        } else if (run == 15) {
            k += 16;
        } else {
            break;
        }
    }
    r.store(h);
    return true;
}

// ---- The scan's layout --------------------------------------------------------

struct Layout {
    int mcusAcross = 0, mcusDown = 0;
    int blocksPerMcu = 0;
    std::array<int, 10> blockComponent{}; // component of each block in an MCU
    size_t totalBlocks = 0;
};

Layout layoutOf(const DcScan& scan)
{
    Layout l;
    if (scan.componentCount == 1) {
        l.mcusAcross = (scan.width + 7) / 8;
        l.mcusDown = (scan.height + 7) / 8;
        l.blocksPerMcu = 1;
    } else {
        int h = scan.components[0].h, v = scan.components[0].v;
        l.mcusAcross = (scan.width + 8 * h - 1) / (8 * h);
        l.mcusDown = (scan.height + 8 * v - 1) / (8 * v);
        for (int c = 0; c < scan.componentCount; ++c)
            for (int i = 0; i < scan.components[c].h * scan.components[c].v; ++i)
                l.blockComponent[l.blocksPerMcu++] = c;
    }
    l.totalBlocks = size_t(l.mcusAcross) * l.mcusDown * l.blocksPerMcu;
    return l;
}

struct Tables {
    std::array<Huffman, 3> dc, ac;
};

// ---- The second decoder -------------------------------------------------------

struct NotedStart {
    uint64_t position; // data bits after the decoder's starting point
    uint32_t block;    // the decoder's own count of blocks before it
    uint8_t phase;     // place of the block in its MCU, as the decoder believes
};

struct SecondHalf {
    uint64_t startOffset = 0;
    std::vector<NotedStart> starts;
    std::atomic<size_t> published{0};
    std::atomic<bool> notingDone{false};
    std::atomic<bool> stop{false};
    std::vector<int16_t> diffs;
    size_t decoded = 0;
    bool cleanEnd = false; // stopped at EOI after whole MCUs
    std::vector<uint32_t> restartBlocks; // own block counts at restart markers
    std::vector<uint32_t> troubles;      // own block counts of blocks that did not decode
};

void decodeSecondHalf(PictureSource& source, uint64_t end, const Layout& layout, const Tables& tables,
                      SecondHalf& half)
{
    BitReader r(source, half.startOffset, end);
    auto finish = [&] { half.notingDone.store(true, std::memory_order_release); };
    if (!r.usable()) {
        finish();
        return;
    }
    int phase = 0;
    for (;;) {
        if ((half.decoded & 1023) == 0 && half.stop.load(std::memory_order_relaxed))
            break;
        if (phase == 0) {
            uint8_t marker;
            if (r.atMarker(marker)) {
                if (marker >= 0xd0 && marker <= 0xd7) {
                    half.restartBlocks.push_back(uint32_t(half.decoded));
                    r.passMarker();
                    continue;
                }
                half.cleanEnd = marker == 0xd9;
                break;
            }
        }
        if (r.realBits() < 0 || half.decoded >= half.diffs.size())
            break;
        if (half.starts.size() < half.starts.capacity()) {
            half.starts.push_back(NotedStart{r.position(), uint32_t(half.decoded), uint8_t(phase)});
            half.published.store(half.starts.size(), std::memory_order_release);
        } else if (!half.notingDone.load(std::memory_order_relaxed)) {
            finish();
        }
        int c = layout.blockComponent[size_t(phase)];
        if (!decodeBlock(r, tables.dc[size_t(c)], tables.ac[size_t(c)], half.diffs[half.decoded])) {
            // Before it falls in step nothing it reads means anything: it
            // moves on a bit and tries again. After, this is a broken file.
            if (half.troubles.size() >= kMaxNotedStarts)
                break;
            half.troubles.push_back(uint32_t(half.decoded));
            BitReader::Hot h = r.load();
            if (h.count < 32)
                r.fill(h);
            skipBits(h, 1);
            r.store(h);
        }
        ++half.decoded;
        if (++phase == layout.blocksPerMcu)
            phase = 0;
    }
    finish();
}

void runSecondHalf(PictureSource& source, uint64_t end, const Layout& layout, const Tables& tables, SecondHalf& half)
{
    try {
        decodeSecondHalf(source, end, layout, tables, half);
    } catch (const std::bad_alloc&) {
        // Its notes of restarts and troubles could not grow: its work is lost.
        half.cleanEnd = false;
        half.notingDone.store(true, std::memory_order_release);
    }
}

// Where the second decoder starts: after a restart marker near the middle
// when the file has them, else at a byte near the middle that is not part of
// a marker or of stuffing.
uint64_t secondStart(PictureSource& source, uint64_t begin, uint64_t end, bool restarts)
{
    uint64_t middle = begin + (end - begin) / 2;
    uint8_t window[4096];
    for (uint64_t at = middle; at + 2 < end;) {
        ptrdiff_t n = source.read(at, window, sizeof window);
        if (n < 3)
            return 0;
        for (ptrdiff_t i = 1; i + 1 < n; ++i) {
            if (restarts) {
                if (window[i - 1] == 0xff && window[i] >= 0xd0 && window[i] <= 0xd7)
                    return at + uint64_t(i) + 1;
            } else if (window[i - 1] != 0xff && window[i] != 0xff) {
                return at + uint64_t(i);
            }
        }
        at += uint64_t(n) - 1;
    }
    return 0;
}

// ---- Pixels ---------------------------------------------------------------------

inline uint8_t clampSample(int v)
{
    return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
}

// One pixel per block: libjpeg's 1 x 1 inverse DCT of the DC coefficient.
inline int blockSample(int dc, int quantizer)
{
    return clampSample(((dc * quantizer + 4) >> 3) + 128);
}

// A chroma sample at output position i of a plane upsampled by factor (1
// or 2): the nearest sample, and with factor 2 the triangle filter's 3:1
// blend with the next one out, as libjpeg's smooth upsampling weighs them.
struct Tap {
    int near, far;
};

inline Tap tapFor(int i, int factor, int size)
{
    if (factor == 1)
        return {i, i};
    int j = i >> 1;
    int other = (i & 1) ? j + 1 : j - 1;
    return {j, std::clamp(other, 0, size - 1)};
}

void writePixels(const DcScan& scan, const Layout& layout, const std::vector<int16_t>& diffs, Bitmap& bmp)
{
    const bool colour = scan.componentCount == 3;
    const int lumaH = colour ? scan.components[0].h : 1, lumaV = colour ? scan.components[0].v : 1;
    const size_t lumaStride = size_t(layout.mcusAcross) * size_t(lumaH);
    const size_t mcus = size_t(layout.mcusAcross) * size_t(layout.mcusDown);
    // One sample per block: luma at block resolution, chroma one per MCU.
    std::vector<uint8_t> luma(lumaStride * size_t(layout.mcusDown) * size_t(lumaV));
    std::vector<uint8_t> cb(colour ? mcus : 0), cr(colour ? mcus : 0);
    std::array<int, 3> predictor{};
    size_t block = 0;
    for (size_t mcu = 0; mcu < mcus; ++mcu) {
        if (scan.restartInterval && mcu % size_t(scan.restartInterval) == 0)
            predictor = {};
        size_t col = mcu % size_t(layout.mcusAcross), row = mcu / size_t(layout.mcusAcross);
        for (int b = 0; b < layout.blocksPerMcu; ++b, ++block) {
            int c = layout.blockComponent[size_t(b)];
            predictor[size_t(c)] += diffs[block];
            uint8_t sample = uint8_t(blockSample(predictor[size_t(c)], scan.components[size_t(c)].dcQuantizer));
            if (c == 0)
                luma[(row * size_t(lumaV) + size_t(b / lumaH)) * lumaStride + col * size_t(lumaH) + size_t(b % lumaH)] =
                    sample;
            else
                (c == 1 ? cb : cr)[mcu] = sample;
        }
    }
    for (int y = 0; y < bmp.height; ++y) {
        uint8_t* dst = bmp.row(y);
        const uint8_t* ys = &luma[size_t(y) * lumaStride];
        if (!colour) {
            for (int x = 0; x < bmp.width; ++x, dst += 3)
                dst[0] = dst[1] = dst[2] = ys[x];
            continue;
        }
        // JFIF's YCbCr to RGB in libjpeg's fixed point.
        auto put = [](uint8_t* px, int Y, int Cb, int Cr) {
            constexpr int kHalf = 1 << 15;
            Cb -= 128;
            Cr -= 128;
            px[2] = clampSample(Y + ((91881 * Cr + kHalf) >> 16));
            px[1] = clampSample(Y + ((-22554 * Cb - 46802 * Cr + kHalf) >> 16));
            px[0] = clampSample(Y + ((116130 * Cb + kHalf) >> 16));
        };
        if (lumaH == 1 && lumaV == 1) {
            // Chroma as fine as luma: one sample each.
            const uint8_t* cbs = &cb[size_t(y) * size_t(layout.mcusAcross)];
            const uint8_t* crs = &cr[size_t(y) * size_t(layout.mcusAcross)];
            for (int x = 0; x < bmp.width; ++x, dst += 3)
                put(dst, ys[x], cbs[x], crs[x]);
            continue;
        }
        Tap ty = tapFor(y, lumaV, layout.mcusDown);
        const size_t nearRow = size_t(ty.near) * size_t(layout.mcusAcross);
        const size_t farRow = size_t(ty.far) * size_t(layout.mcusAcross);
        for (int x = 0; x < bmp.width; ++x, dst += 3) {
            Tap tx = tapFor(x, lumaH, layout.mcusAcross);
            auto blend = [&](const std::vector<uint8_t>& p) {
                int nearRowSum = 3 * p[nearRow + size_t(tx.near)] + p[nearRow + size_t(tx.far)];
                int farRowSum = 3 * p[farRow + size_t(tx.near)] + p[farRow + size_t(tx.far)];
                return (3 * nearRowSum + farRowSum + 8) >> 4;
            };
            put(dst, ys[x], blend(cb), blend(cr));
        }
    }
}

} // namespace

bool dcScanSupported(const DcScan& scan)
{
    if (scan.width <= 0 || scan.height <= 0)
        return false;
    if (scan.componentCount == 1)
        return true;
    if (scan.componentCount != 3)
        return false;
    const DcScanComponent& y = scan.components[0];
    for (int c = 0; c < 3; ++c)
        if (scan.components[size_t(c)].frameIndex != c)
            return false;
    return y.h >= 1 && y.h <= 2 && y.v >= 1 && y.v <= 2 && scan.components[1].h == 1 && scan.components[1].v == 1 &&
           scan.components[2].h == 1 && scan.components[2].v == 1;
}

bool decodeDcEighth(PictureSource& source, const DcScan& scan, std::unique_ptr<Bitmap>& out)
{
    if (!dcScanSupported(scan))
        return false;
    Tables tables;
    for (int c = 0; c < scan.componentCount; ++c)
        if (!buildHuffman(scan.components[size_t(c)].dcTable, false, tables.dc[size_t(c)]) ||
            !buildHuffman(scan.components[size_t(c)].acTable, true, tables.ac[size_t(c)]))
            return false;
    Layout layout = layoutOf(scan);
    const uint64_t end = source.size();
    if (scan.dataStart >= end)
        return false;
    std::vector<int16_t> diffs;
    try {
        diffs.resize(layout.totalBlocks);
    } catch (const std::bad_alloc&) {
        return false;
    }

    // The second half, on a thread of its own, for pictures large enough.
    SecondHalf half;
    std::thread helper;
    bool shared = false;
    if (layout.totalBlocks >= kMinBlocksToShare && (source.contiguous() || source.concurrentReads()) &&
        std::thread::hardware_concurrency() > 1) {
        half.startOffset = secondStart(source, scan.dataStart, end, scan.restartInterval > 0);
        if (half.startOffset > scan.dataStart) {
            try {
                half.diffs.resize(layout.totalBlocks);
                half.starts.reserve(kMaxNotedStarts);
                helper = std::thread(runSecondHalf, std::ref(source), end, std::cref(layout), std::cref(tables),
                                     std::ref(half));
                shared = true;
            } catch (const std::exception&) {
                half.diffs.clear();
            }
        }
    }

    BitReader r(source, scan.dataStart, end);
    if (shared)
        r.watch(half.startOffset);
    bool ok = r.usable();
    size_t block = 0;
    size_t next = 0; // the next noted start to compare with
    bool synced = false, comparing = shared;
    size_t syncBlock = 0, syncTheirs = 0;
    // Whether the block about to be decoded (place b in its MCU) starts where
    // the second decoder noted one at the same place; stops comparing once
    // no note is left to meet.
    auto meets = [&](int b) {
        uint64_t base;
        // Blocks before the second decoder's first byte are not among its notes.
        if (!r.watched(base) || r.position() < base * 8)
            return false;
        uint64_t at = r.position() - base * 8;
        size_t published = half.published.load(std::memory_order_acquire);
        while (next < published && half.starts[next].position < at)
            ++next;
        if (next < published)
            return half.starts[next].position == at && half.starts[next].phase == b;
        if (half.notingDone.load(std::memory_order_acquire) && next >= half.published.load(std::memory_order_acquire))
            comparing = false;
        return false;
    };
    const size_t totalMcus = size_t(layout.mcusAcross) * layout.mcusDown;
    for (size_t mcu = 0; ok && mcu < totalMcus && !synced; ++mcu) {
        if (scan.restartInterval && mcu > 0 && mcu % size_t(scan.restartInterval) == 0) {
            uint8_t marker;
            if (!r.atMarker(marker) || marker < 0xd0 || marker > 0xd7) {
                ok = false;
                break;
            }
            r.passMarker();
        }
        for (int b = 0; b < layout.blocksPerMcu; ++b, ++block) {
            if (comparing && meets(b)) {
                synced = true;
                syncBlock = block;
                syncTheirs = half.starts[next].block;
                break;
            }
            int c = layout.blockComponent[size_t(b)];
            if (!decodeBlock(r, tables.dc[size_t(c)], tables.ac[size_t(c)], diffs[block])) {
                ok = false;
                break;
            }
        }
        if (r.realBits() < 0 || r.failed())
            ok = false;
    }
    if (shared) {
        half.stop.store(!synced, std::memory_order_relaxed);
        helper.join();
    }
    if (!ok)
        return false;
    if (synced) {
        // The second decoder's blocks from the meeting point on are the
        // picture's; they must end exactly with it, at the end marker, with
        // restarts only where the interval puts them.
        if (!half.cleanEnd || syncBlock + (half.decoded - syncTheirs) != layout.totalBlocks ||
            (!half.troubles.empty() && half.troubles.back() >= syncTheirs))
            return false;
        for (uint32_t at : half.restartBlocks) {
            if (at <= syncTheirs)
                continue;
            size_t absolute = syncBlock + (at - syncTheirs);
            if (!scan.restartInterval ||
                absolute % (size_t(layout.blocksPerMcu) * size_t(scan.restartInterval)) != 0)
                return false;
        }
        std::copy(half.diffs.begin() + ptrdiff_t(syncTheirs), half.diffs.begin() + ptrdiff_t(half.decoded),
                  diffs.begin() + ptrdiff_t(syncBlock));
    } else {
        uint8_t marker;
        if (!r.atMarker(marker) || marker != 0xd9)
            return false;
    }

    gp::Status st = gp::Ok;
    auto bmp = newBitmap((scan.width + 7) / 8, (scan.height + 7) / 8, PixelFormat24bppRGB, st);
    if (!bmp)
        return false;
    writePixels(scan, layout, diffs, *bmp);
    out = std::move(bmp);
    return true;
}

} // namespace vk::gdiplus
