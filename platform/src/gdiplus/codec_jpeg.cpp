// JPEG through libjpeg. libjpeg reports errors by longjmp, so every call that
// may fail runs in a function without C++ objects of its own. Progressive and
// CMYK/YCCK files decode; a file that ends early is refused. Pictures decode
// at full size or at 1/2, 1/4 or 1/8 of it (libjpeg's scaled inverse DCT),
// reading their bytes from memory or, a buffer at a time, from a file.
#include "gdiplus/codecs.h"
#include "gdiplus/deferred_picture.h"
#include "gdiplus/jpeg_dc_decoder.h"
#include "gdiplus/pixels.h"
#include "gdiplus/tiff_directory.h"

#include <cstdio>
// windef.h already names INT32; XMD_H keeps libjpeg from naming it again.
#define XMD_H
#include <jpeglib.h>
#include <jerror.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>

namespace vk::gdiplus {

namespace {

// libjpeg's own working memory (a progressive picture keeps all its
// coefficients) is capped; a picture that needs more is refused.
constexpr long kMaxJpegWorkingMemory = 448l << 20;
constexpr size_t kReadChunk = 64 * 1024;
constexpr uint8_t kExifSignature[] = {'E', 'x', 'i', 'f', 0, 0};

struct JpegError {
    jpeg_error_mgr mgr;
    jmp_buf jump;
};

void jpegErrorExit(j_common_ptr cinfo)
{
    longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}

void jpegEmitMessage(j_common_ptr cinfo, int level)
{
    // Data that ends before the picture does is refused rather than padded.
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF)
        longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}

void jpegQuiet(j_common_ptr) {}

// A libjpeg data source reading a PictureSource a chunk at a time.
struct ChunkSource {
    jpeg_source_mgr pub;
    PictureSource* source;
    uint64_t offset;
    JOCTET* buffer;
};

void chunkInit(j_decompress_ptr) {}

boolean chunkFill(j_decompress_ptr cinfo)
{
    auto* s = reinterpret_cast<ChunkSource*>(cinfo->src);
    ptrdiff_t n = s->source->read(s->offset, s->buffer, kReadChunk);
    if (n <= 0) {
        // As libjpeg's own sources do: warn (which refuses the picture, see
        // jpegEmitMessage), and end the data.
        WARNMS(cinfo, JWRN_JPEG_EOF);
        s->buffer[0] = 0xFF;
        s->buffer[1] = JPEG_EOI;
        n = 2;
    } else {
        s->offset += uint64_t(n);
    }
    s->pub.next_input_byte = s->buffer;
    s->pub.bytes_in_buffer = size_t(n);
    return TRUE;
}

void chunkSkip(j_decompress_ptr cinfo, long count)
{
    auto* s = reinterpret_cast<ChunkSource*>(cinfo->src);
    if (count <= 0)
        return;
    if (size_t(count) <= s->pub.bytes_in_buffer) {
        s->pub.next_input_byte += count;
        s->pub.bytes_in_buffer -= size_t(count);
        return;
    }
    s->offset += uint64_t(count) - s->pub.bytes_in_buffer;
    s->pub.bytes_in_buffer = 0;
}

void chunkTerm(j_decompress_ptr) {}

struct JpegReader {
    jpeg_decompress_struct cinfo;
    JpegError err;
    ChunkSource chunks;
    bool created;
    bool cmyk;
    bool adobeInverted;
};

bool jpegReadHeader(JpegReader* r, PictureSource* source, JOCTET* buffer, int denominator, bool keepMetadata)
{
    r->cinfo.err = jpeg_std_error(&r->err.mgr);
    r->err.mgr.error_exit = jpegErrorExit;
    r->err.mgr.emit_message = jpegEmitMessage;
    r->err.mgr.output_message = jpegQuiet;
    if (setjmp(r->err.jump))
        return false;
    jpeg_create_decompress(&r->cinfo);
    r->created = true;
    r->cinfo.mem->max_memory_to_use = kMaxJpegWorkingMemory;
    if (const uint8_t* whole = source->contiguous()) {
        jpeg_mem_src(&r->cinfo, whole, static_cast<unsigned long>(source->size()));
    } else {
        r->chunks.pub.init_source = chunkInit;
        r->chunks.pub.fill_input_buffer = chunkFill;
        r->chunks.pub.skip_input_data = chunkSkip;
        r->chunks.pub.resync_to_restart = jpeg_resync_to_restart;
        r->chunks.pub.term_source = chunkTerm;
        r->chunks.source = source;
        r->chunks.buffer = buffer;
        r->cinfo.src = &r->chunks.pub;
    }
    jpeg_save_markers(&r->cinfo, JPEG_APP0 + 14, 0xffff);
    if (keepMetadata)
        jpeg_save_markers(&r->cinfo, JPEG_APP0 + 1, 0xffff);
    if (jpeg_read_header(&r->cinfo, TRUE) != JPEG_HEADER_OK)
        return false;
    r->cmyk = r->cinfo.jpeg_color_space == JCS_CMYK || r->cinfo.jpeg_color_space == JCS_YCCK;
    // Adobe writes CMYK inverted; its APP14 marker says so.
    r->adobeInverted = r->cmyk && r->cinfo.saw_Adobe_marker;
    r->cinfo.out_color_space = r->cmyk ? JCS_CMYK : JCS_EXT_BGR;
    r->cinfo.scale_num = 1;
    r->cinfo.scale_denom = unsigned(denominator);
    jpeg_calc_output_dimensions(&r->cinfo);
    return true;
}

bool jpegStart(JpegReader* r)
{
    if (setjmp(r->err.jump))
        return false;
    jpeg_start_decompress(&r->cinfo);
    return true;
}

// One output row into row; CMYK rows need four bytes a pixel.
bool jpegReadRow(JpegReader* r, uint8_t* row)
{
    if (setjmp(r->err.jump))
        return false;
    JSAMPROW rows[1] = {row};
    return jpeg_read_scanlines(&r->cinfo, rows, 1) == 1;
}

bool jpegFinish(JpegReader* r)
{
    if (setjmp(r->err.jump))
        return false;
    jpeg_finish_decompress(&r->cinfo);
    return true;
}

// What a failed decode tells the caller: working memory over the cap (which
// libjpeg reports as wanting a backing store) is OutOfMemory, anything else
// a picture that cannot be read.
gp::Status failureStatus(const JpegReader& r)
{
    int code = r.err.mgr.msg_code;
    return code == JERR_OUT_OF_MEMORY || code == JERR_NO_BACKING_STORE ? gp::OutOfMemory : gp::InvalidParameter;
}

void cmykRowToBgr(const uint8_t* src, uint8_t* dst, int width, bool adobeInverted)
{
    for (int x = 0; x < width; ++x, src += 4, dst += 3) {
        int c = src[0], m = src[1], ye = src[2], k = src[3];
        if (!adobeInverted)
            c = 255 - c, m = 255 - m, ye = 255 - ye, k = 255 - k;
        // Inverted CMYK: each channel times K gives the colour.
        dst[0] = uint8_t((ye * k + 127) / 255);
        dst[1] = uint8_t((m * k + 127) / 255);
        dst[2] = uint8_t((c * k + 127) / 255);
    }
}

void readExif(const jpeg_decompress_struct& cinfo, std::vector<PropertyRecord>& out)
{
    for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next)
        if (m->marker == JPEG_APP0 + 1 && m->data_length > sizeof kExifSignature &&
            std::memcmp(m->data, kExifSignature, sizeof kExifSignature) == 0) {
            readTiffDirectory(m->data + sizeof kExifSignature, m->data_length - sizeof kExifSignature, out);
            return;
        }
}

// Above this many pixels a JPEG is decoded when first needed, at the scale
// the need allows; smaller ones are decoded whole at once.
constexpr uint64_t kDeferPixels = uint64_t(1) << 21;
// A picture whose 1/8 copy would be larger than this is refused: it could be
// shown only at a cost no photo needs.
constexpr uint64_t kMaxPreviewPixels = kMaxPixels / 16;

// The scan as the DC decoder takes it, when the picture has that layout.
bool dcScanOf(const JpegReader& r, PictureSource& source, DcScan& scan)
{
    const jpeg_decompress_struct& c = r.cinfo;
    bool ycc = c.jpeg_color_space == JCS_YCbCr && c.num_components == 3;
    bool grey = c.jpeg_color_space == JCS_GRAYSCALE && c.num_components == 1;
    if (r.cmyk || c.progressive_mode || c.arith_code || c.data_precision != 8 || c.comps_in_scan != c.num_components ||
        !(ycc || grey))
        return false;
    scan.width = int(c.image_width);
    scan.height = int(c.image_height);
    scan.componentCount = c.num_components;
    scan.restartInterval = int(c.restart_interval);
    for (int i = 0; i < c.comps_in_scan; ++i) {
        const jpeg_component_info* comp = c.cur_comp_info[i];
        const JQUANT_TBL* quant = comp->quant_tbl_no >= 0 && comp->quant_tbl_no < NUM_QUANT_TBLS
                                      ? c.quant_tbl_ptrs[comp->quant_tbl_no]
                                      : nullptr;
        const JHUFF_TBL* dc = comp->dc_tbl_no >= 0 && comp->dc_tbl_no < NUM_HUFF_TBLS ? c.dc_huff_tbl_ptrs[comp->dc_tbl_no]
                                                                                       : nullptr;
        const JHUFF_TBL* ac = comp->ac_tbl_no >= 0 && comp->ac_tbl_no < NUM_HUFF_TBLS ? c.ac_huff_tbl_ptrs[comp->ac_tbl_no]
                                                                                       : nullptr;
        if (!quant || !dc || !ac)
            return false;
        DcScanComponent& out = scan.components[size_t(i)];
        out.frameIndex = comp->component_index;
        // A lone component's blocks are its MCUs, whatever its factors say.
        out.h = c.num_components == 1 ? 1 : comp->h_samp_factor;
        out.v = c.num_components == 1 ? 1 : comp->v_samp_factor;
        out.dcQuantizer = quant->quantval[0];
        std::memcpy(out.dcTable.counts.data(), dc->bits, 17);
        std::memcpy(out.dcTable.values.data(), dc->huffval, 256);
        std::memcpy(out.acTable.counts.data(), ac->bits, 17);
        std::memcpy(out.acTable.values.data(), ac->huffval, 256);
    }
    // The entropy-coded data starts where libjpeg stopped reading the headers.
    if (const uint8_t* whole = source.contiguous())
        scan.dataStart = uint64_t(c.src->next_input_byte - whole);
    else
        scan.dataStart = r.chunks.offset - c.src->bytes_in_buffer;
    return dcScanSupported(scan);
}

struct Decoded {
    std::unique_ptr<Bitmap> bitmap;
    int fullWidth = 0, fullHeight = 0;
    std::vector<PropertyRecord> properties;
};

// The DC decoder may take 1/8 decodes unless withLibjpegOnly.
gp::Status decode(PictureSource& source, int denominator, bool keepMetadata, Decoded& out, bool withLibjpegOnly = false)
{
    JpegReader r;
    std::memset(&r, 0, sizeof r);
    std::unique_ptr<JOCTET[]> buffer;
    if (!source.contiguous()) {
        buffer.reset(new (std::nothrow) JOCTET[kReadChunk]);
        if (!buffer)
            return gp::OutOfMemory;
    }
    gp::Status st = gp::Ok;
    std::unique_ptr<Bitmap> bmp;
    std::unique_ptr<uint8_t[]> cmykRow;
    if (!jpegReadHeader(&r, &source, buffer.get(), denominator, keepMetadata)) {
        st = gp::InvalidParameter;
    } else if (r.cinfo.output_width == 0 || r.cinfo.output_height == 0) {
        st = gp::InvalidParameter;
    } else if (uint64_t(r.cinfo.output_width) * r.cinfo.output_height > kMaxPixels) {
        st = gp::OutOfMemory;
    } else {
        out.fullWidth = int(r.cinfo.image_width);
        out.fullHeight = int(r.cinfo.image_height);
        if (keepMetadata)
            readExif(r.cinfo, out.properties);
        int w = int(r.cinfo.output_width), h = int(r.cinfo.output_height);
        DcScan scan;
        std::unique_ptr<Bitmap> eighth;
        if (denominator == 8 && !withLibjpegOnly && dcScanOf(r, source, scan) && decodeDcEighth(source, scan, eighth)) {
            jpeg_destroy_decompress(&r.cinfo);
            eighth->rawFormat = gp::ImageFormatJPEG;
            out.bitmap = std::move(eighth);
            return gp::Ok;
        }
        bmp = newBitmap(w, h, PixelFormat24bppRGB, st);
        if (bmp && r.cmyk) {
            cmykRow.reset(new (std::nothrow) uint8_t[size_t(w) * 4]);
            if (!cmykRow) {
                st = gp::OutOfMemory;
                bmp.reset();
            }
        }
        if (bmp && !jpegStart(&r)) {
            // A progressive picture is read whole here.
            st = failureStatus(r);
            bmp.reset();
        }
        for (int y = 0; bmp && y < h; ++y) {
            if (!jpegReadRow(&r, r.cmyk ? cmykRow.get() : bmp->row(y))) {
                st = failureStatus(r);
                bmp.reset();
            } else if (r.cmyk) {
                cmykRowToBgr(cmykRow.get(), bmp->row(y), w, r.adobeInverted);
            }
        }
        if (bmp && !jpegFinish(&r)) {
            st = gp::InvalidParameter;
            bmp.reset();
        }
    }
    if (r.created)
        jpeg_destroy_decompress(&r.cinfo);
    if (bmp) {
        bmp->rawFormat = gp::ImageFormatJPEG;
        out.bitmap = std::move(bmp);
    }
    return st;
}

} // namespace

gp::Status decodeJpegScaled(PictureSource& source, int denominator, std::unique_ptr<Bitmap>& out, bool withLibjpegOnly)
{
    Decoded d;
    gp::Status st = decode(source, denominator, false, d, withLibjpegOnly);
    if (st == gp::Ok)
        out = std::move(d.bitmap);
    return st;
}

namespace {

gp::Status decodeScaled(PictureSource& source, int denominator, std::unique_ptr<Bitmap>& out)
{
    return decodeJpegScaled(source, denominator, out, false);
}

struct JpegWriter {
    jpeg_compress_struct cinfo;
    JpegError err;
    bool created;
    unsigned char* buffer;
    unsigned long size;
};

bool jpegWriteImage(JpegWriter* w, int width, int height, int quality, uint8_t* const* rows)
{
    w->cinfo.err = jpeg_std_error(&w->err.mgr);
    w->err.mgr.error_exit = jpegErrorExit;
    w->err.mgr.output_message = jpegQuiet;
    if (setjmp(w->err.jump))
        return false;
    jpeg_create_compress(&w->cinfo);
    w->created = true;
    jpeg_mem_dest(&w->cinfo, &w->buffer, &w->size);
    w->cinfo.image_width = JDIMENSION(width);
    w->cinfo.image_height = JDIMENSION(height);
    w->cinfo.input_components = 3;
    w->cinfo.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&w->cinfo);
    jpeg_set_quality(&w->cinfo, quality, TRUE);
    jpeg_start_compress(&w->cinfo, TRUE);
    while (w->cinfo.next_scanline < w->cinfo.image_height) {
        JSAMPROW row = rows[w->cinfo.next_scanline];
        jpeg_write_scanlines(&w->cinfo, &row, 1);
    }
    jpeg_finish_compress(&w->cinfo);
    return true;
}

} // namespace

gp::Status loadJpeg(std::unique_ptr<PictureSource> source, std::unique_ptr<Bitmap>& out)
{
    // The frame header says how large the picture is before anything is
    // decoded.
    uint64_t pixels = 0;
    {
        JpegReader r;
        std::memset(&r, 0, sizeof r);
        std::unique_ptr<JOCTET[]> buffer(source->contiguous() ? nullptr : new (std::nothrow) JOCTET[kReadChunk]);
        if (!source->contiguous() && !buffer)
            return gp::OutOfMemory;
        bool ok = jpegReadHeader(&r, source.get(), buffer.get(), 1, false);
        if (ok)
            pixels = uint64_t(r.cinfo.image_width) * r.cinfo.image_height;
        if (r.created)
            jpeg_destroy_decompress(&r.cinfo);
        if (!ok)
            return gp::InvalidParameter;
    }
    if (pixels / 64 > kMaxPreviewPixels)
        return gp::OutOfMemory;
    if (pixels <= kDeferPixels) {
        Decoded d;
        gp::Status st = decode(*source, 1, true, d);
        if (st != gp::Ok)
            return st;
        d.bitmap->properties = std::move(d.properties);
        out = std::move(d.bitmap);
        return gp::Ok;
    }
    // A large picture is decoded at 1/8 now: that reads every byte of it, so
    // a broken file is refused here as it would be by a full decode, and the
    // small copy serves drawings until a larger one is needed.
    constexpr int kPreviewDenominator = kReducedScales[0];
    Decoded d;
    gp::Status st = decode(*source, kPreviewDenominator, true, d);
    if (st != gp::Ok)
        return st;
    auto bmp = std::make_unique<Bitmap>();
    bmp->width = d.fullWidth;
    bmp->height = d.fullHeight;
    bmp->format = PixelFormat24bppRGB;
    bmp->stride = (d.fullWidth * 3 + 3) & ~3;
    bmp->rawFormat = gp::ImageFormatJPEG;
    bmp->properties = std::move(d.properties);
    bmp->deferred = std::make_shared<DeferredPicture>(std::move(source), decodeScaled, d.fullWidth, d.fullHeight,
                                                      std::move(d.bitmap), kPreviewDenominator);
    out = std::move(bmp);
    return gp::Ok;
}

gp::Status decodeJpeg(const uint8_t* data, size_t size, std::unique_ptr<Bitmap>& out)
{
    if (size < 3 || data[0] != 0xFF || data[1] != 0xD8 || data[2] != 0xFF)
        return gp::UnknownImageFormat;
    auto view = memoryView(data, size);
    Decoded d;
    gp::Status st = decode(*view, 1, true, d);
    if (st != gp::Ok)
        return st;
    d.bitmap->properties = std::move(d.properties);
    out = std::move(d.bitmap);
    return gp::Ok;
}

gp::Status encodeJpeg(const Bitmap& bitmap, int quality, ByteBuffer& out)
{
    size_t rowBytes = size_t(bitmap.width) * 3;
    std::unique_ptr<uint8_t[]> pixels(new (std::nothrow) uint8_t[rowBytes * size_t(bitmap.height)]);
    if (!pixels)
        return gp::OutOfMemory;
    std::vector<uint8_t*> rows(size_t(bitmap.height));
    for (int y = 0; y < bitmap.height; ++y) {
        rows[y] = pixels.get() + rowBytes * y;
        convertRow(bitmap.format, bitmap.row(y), PixelFormat24bppRGB, rows[y], bitmap.width);
    }
    JpegWriter w;
    std::memset(&w, 0, sizeof w);
    bool ok = jpegWriteImage(&w, bitmap.width, bitmap.height, quality, rows.data());
    if (w.created)
        jpeg_destroy_compress(&w.cinfo);
    gp::Status st = gp::Ok;
    if (!ok)
        st = gp::GenericError;
    else if (!out.append(w.buffer, w.size))
        st = gp::OutOfMemory;
    std::free(w.buffer);
    return st;
}

} // namespace vk::gdiplus
