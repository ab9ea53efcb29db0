# Writes the broken pictures of the corpus from the good ones.
import os, struct, zlib

work = os.environ.get('WORK', '.')

def chunk(kind, data, crc=None):
    c = zlib.crc32(kind + data) & 0xffffffff if crc is None else crc
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', c)

sig = b'\x89PNG\r\n\x1a\n'
good = open('good.png', 'rb').read()
open('empty.png', 'wb').write(b'')
open('not_a_picture.png', 'wb').write(b'This is a text file, not a picture.\n' * 4)
open('signature_only.png', 'wb').write(sig)
open('truncated.png', 'wb').write(good[:len(good) // 2])
ihdr = struct.pack('>IIBBBBB', 4, 4, 8, 6, 0, 0, 0)
idat = zlib.compress(b''.join(b'\x00' + b'\xff\x00\x00\xff' * 4 for _ in range(4)))
open('bad_crc.png', 'wb').write(sig + chunk(b'IHDR', ihdr, 0x12345678) + chunk(b'IDAT', idat) + chunk(b'IEND', b''))
huge = struct.pack('>IIBBBBB', 100000, 100000, 8, 6, 0, 0, 0)
open('huge.png', 'wb').write(sig + chunk(b'IHDR', huge) + chunk(b'IDAT', idat) + chunk(b'IEND', b''))
open('bad_idat.png', 'wb').write(sig + chunk(b'IHDR', ihdr) + chunk(b'IDAT', b'\x78\x9c garbage here') + chunk(b'IEND', b''))

jpg = open('baseline.jpg', 'rb').read()
open('truncated.jpg', 'wb').write(jpg[:len(jpg) // 2])
open('header_only.jpg', 'wb').write(jpg[:20])
progressive = open('progressive.jpg', 'rb').read()
open('truncated_progressive.jpg', 'wb').write(progressive[:len(progressive) * 2 // 3])
# Claim 60000 x 60000 in the frame header.
i = jpg.find(b'\xff\xc0')
big = bytearray(jpg)
big[i + 5:i + 9] = struct.pack('>HH', 60000, 60000)
open('huge.jpg', 'wb').write(bytes(big))
bad = bytearray(jpg)
for k in range(i + 2, i + 12):
    bad[k] = 0xff
open('corrupt_frame.jpg', 'wb').write(bytes(bad))

def bmp(width, height, bits, offset=None, compression=0, colors=0, pixels=b'', size_override=None):
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, bits, compression, len(pixels), 3780, 3780, colors, 0)
    palette = b'' if bits > 8 else b'\x00\x00\xff\x00' * (colors or (1 << bits))
    off = 14 + 40 + len(palette) if offset is None else offset
    body = info + palette + pixels
    size = 14 + len(body) if size_override is None else size_override
    return b'BM' + struct.pack('<IHHI', size, 0, 0, off) + body

row24 = b'\x00\x00\xff' * 4
open('good24.bmp', 'wb').write(bmp(4, 2, 24, pixels=row24 * 2))
open('bad_offset.bmp', 'wb').write(bmp(4, 2, 24, offset=0x7fffffff, pixels=row24 * 2))
open('offset_inside_header.bmp', 'wb').write(bmp(4, 2, 24, offset=10, pixels=row24 * 2))
open('huge.bmp', 'wb').write(bmp(100000, 100000, 24, pixels=row24))
open('bad_bitcount.bmp', 'wb').write(bmp(4, 2, 7, pixels=row24 * 2))
open('zero_bitcount.bmp', 'wb').write(bmp(4, 2, 0, pixels=row24 * 2))
open('truncated_pixels.bmp', 'wb').write(bmp(4, 200, 24, pixels=row24 * 2))
open('rle8.bmp', 'wb').write(bmp(4, 2, 8, compression=1, pixels=b'\x00\x01' * 8))
open('palette_too_big.bmp', 'wb').write(bmp(4, 2, 8, colors=1000, pixels=b'\x00' * 8))
open('zero_width.bmp', 'wb').write(bmp(0, 2, 24, pixels=row24 * 2))
open('header_cut.bmp', 'wb').write(bmp(4, 2, 24, pixels=row24 * 2)[:30])

# --- PNG row filters ---------------------------------------------------------
def png_chunks(png):
    pos = 8
    while pos < len(png):
        length = struct.unpack('>I', png[pos:pos + 4])[0]
        yield png[pos + 4:pos + 8], png[pos + 8:pos + 8 + length]
        pos += 12 + length

def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else b if pb <= pc else c

def filtered(raw, width, height, bpp, kind):
    stride = width * bpp
    out = b''
    for y in range(height):
        row = raw[y * stride:(y + 1) * stride]
        prev = raw[(y - 1) * stride:y * stride] if y else bytes(stride)
        line = bytearray((kind,))
        for i in range(stride):
            a = row[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            pred = [0, a, b, (a + b) // 2, paeth(a, b, c)][kind]
            line.append((row[i] - pred) & 0xff)
        out += bytes(line)
    return out

raw_png = os.path.join(work, 'rgba_raw.png')
if os.path.exists(raw_png):
    data = open(raw_png, 'rb').read()
    ihdr = next(body for kind, body in png_chunks(data) if kind == b'IHDR')
    width, height = struct.unpack('>II', ihdr[:8])
    rows = zlib.decompress(b''.join(body for kind, body in png_chunks(data) if kind == b'IDAT'))
    stride = width * 4
    assert all(rows[y * (stride + 1)] == 0 for y in range(height))
    raw = b''.join(rows[y * (stride + 1) + 1:(y + 1) * (stride + 1)] for y in range(height))
    for kind in range(5):
        body = zlib.compress(filtered(raw, width, height, 4, kind), 9)
        idats = chunk(b'IDAT', body)
        if kind == 4:
            # The Paeth-filtered one with its data in IDATs of 100 bytes.
            idats = b''.join(chunk(b'IDAT', body[k:k + 100]) for k in range(0, len(body), 100))
        open('rgba_filter_%d.png' % kind, 'wb').write(sig + chunk(b'IHDR', ihdr) + idats + chunk(b'IEND', b''))

# --- Exif in JPEG -----------------------------------------------------------

def ifd_entry(tag, kind, count, value):
    return struct.pack('<HHI', tag, kind, count) + value

def exif_block(entries, exif_entries=None):
    """A little-endian Exif APP1 body: IFD0, and an Exif IFD when given.
    Each entry is (tag, type, count, payload bytes); payloads over four bytes
    go after the directories."""
    def layout(entries, start):
        head = struct.pack('<H', len(entries))
        tail = b''
        body = b''
        data_at = start + 2 + 12 * len(entries) + 4
        for tag, kind, count, payload in entries:
            if len(payload) <= 4:
                body += ifd_entry(tag, kind, count, payload.ljust(4, b'\0'))
            else:
                body += ifd_entry(tag, kind, count, struct.pack('<I', data_at + len(tail)))
                tail += payload + (b'\0' if len(payload) % 2 else b'')
        return head + body + struct.pack('<I', 0) + tail
    entries = list(entries)
    if exif_entries is not None:
        entries.append((0x8769, 4, 1, b'\0\0\0\0'))
    ifd0 = layout(entries, 8)
    if exif_entries is not None:
        exif_at = 8 + len(ifd0)
        # Point the Exif IFD entry (the last one) at the second directory.
        i = 2 + 12 * (len(entries) - 1) + 8
        ifd0 = ifd0[:i] + struct.pack('<I', exif_at) + ifd0[i + 4:]
        ifd0 += layout(exif_entries, exif_at)
    tiff = b'II*\0' + struct.pack('<I', 8) + ifd0
    body = b'Exif\0\0' + tiff
    return b'\xff\xe1' + struct.pack('>H', len(body) + 2) + body

def with_exif(jpeg, app1):
    return jpeg[:2] + app1 + jpeg[2:]

short = lambda v: struct.pack('<H', v)
for n in range(1, 9):
    plain = os.path.join(work, 'plain_%d.jpg' % n)
    if os.path.exists(plain):
        open('orient_%d.jpg' % n, 'wb').write(with_exif(open(plain, 'rb').read(),
                                                        exif_block([(0x0112, 3, 1, short(n))])))
if os.path.exists(os.path.join(work, 'plain_1.jpg')):
    plain = open(os.path.join(work, 'plain_1.jpg'), 'rb').read()
    make = b'Velkaro\0'
    entries = [(0x010F, 2, len(make), make),
               (0x0112, 3, 1, short(6)),
               (0x011A, 5, 1, struct.pack('<II', 300, 1)),
               # Claims more values than the block holds: left out.
               (0x0131, 2, 0x7fffffff, struct.pack('<I', 8))]
    stamp = b'2024:05:01 12:00:00\0'
    exif = [(0x9003, 2, len(stamp), stamp)]
    open('exif_properties.jpg', 'wb').write(with_exif(plain, exif_block(entries, exif)))
    # An Exif IFD pointing back at IFD0: read once, not forever.
    looped = exif_block([(0x0112, 3, 1, short(3))], [])
    k = looped.find(struct.pack('<HHI', 0x8769, 4, 1))
    looped = looped[:k + 8] + struct.pack('<I', 8) + looped[k + 12:]
    open('exif_loop.jpg', 'wb').write(with_exif(plain, looped))

# --- Icons --------------------------------------------------------------------

def quad_colour(x, y, w, h):
    left, top = x < w // 2, y < h // 2
    return {(True, True): (255, 0, 0), (False, True): (0, 192, 0),
            (True, False): (0, 0, 255), (False, False): (255, 255, 0)}[(left, top)]

def icon_dib(w, h, bits, alpha=None, masked=lambda x, y: False):
    """An icon's bitmap: colour rows bottom-up, then the AND mask."""
    palette = b''
    if bits == 8:
        colours = [(255, 0, 0), (0, 192, 0), (0, 0, 255), (255, 255, 0)]
        palette = b''.join(bytes((b, g, r, 0)) for r, g, b in colours) + b'\0' * 4 * 252
    rows = b''
    for y in reversed(range(h)):
        row = b''
        for x in range(w):
            r, g, b = quad_colour(x, y, w, h)
            if bits == 32:
                row += bytes((b, g, r, alpha(x, y) if alpha else 0))
            elif bits == 24:
                row += bytes((b, g, r))
            else:
                row += bytes(([(255, 0, 0), (0, 192, 0), (0, 0, 255), (255, 255, 0)].index((r, g, b)),))
        rows += row.ljust((len(row) + 3) // 4 * 4, b'\0')
    mask = b''
    for y in reversed(range(h)):
        bits_row = 0
        line = bytearray((w + 31) // 32 * 4)
        for x in range(w):
            if masked(x, y):
                line[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(line)
    header = struct.pack('<IiiHHIIiiII', 40, w, h * 2, 1, bits, 0, 0, 0, 0, 0, 0)
    return header + palette + rows + mask

def icon_file(pictures):
    out = struct.pack('<HHH', 0, 1, len(pictures))
    offset = 6 + 16 * len(pictures)
    body = b''
    for w, h, bits, data in pictures:
        out += struct.pack('<BBBBHHII', w % 256, h % 256, 0, 0, 1, bits, len(data), offset + len(body))
        body += data
    return out + body

half_clear = lambda x, y: 0 if (x < 12 and y < 18) else 255
open('icon_32bit_alpha.ico', 'wb').write(icon_file([(24, 36, 32, icon_dib(24, 36, 32, alpha=half_clear))]))
top_left = lambda x, y: x < 12 and y < 18
open('icon_8bit_mask.ico', 'wb').write(icon_file([(24, 36, 8, icon_dib(24, 36, 8, masked=top_left)),
                                                  (16, 16, 24, icon_dib(16, 16, 24))]))
open('icon_png.ico', 'wb').write(icon_file([(24, 16, 32, good)]))
open('icon_bad_offset.ico', 'wb').write(struct.pack('<HHH', 0, 1, 1) +
                                        struct.pack('<BBBBHHII', 16, 16, 0, 0, 1, 32, 1000, 0x7ffffff0))
open('icon_garbage_entry.ico', 'wb').write(icon_file([(16, 16, 32, b'\x28' + b'\x01' * 60)]))
huge_dib = struct.pack('<IiiHHIIiiII', 40, 100000, 200000, 1, 32, 0, 0, 0, 0, 0, 0) + b'\0' * 64
open('icon_huge.ico', 'wb').write(icon_file([(0, 0, 32, huge_dib)]))

# --- An animated WebP: the first frame counts --------------------------------------
def riff_chunk(kind, data):
    return kind + struct.pack('<I', len(data)) + data + (b'\0' if len(data) % 2 else b'')

def webp_frame(path):
    data = open(path, 'rb').read()
    assert data[12:16] == b'VP8L'
    return data[12:]

frames = [os.path.join(work, 'frame_%d.webp' % k) for k in (1, 2)]
if all(os.path.exists(f) for f in frames):
    u24 = lambda v: struct.pack('<I', v)[:3]
    vp8x = riff_chunk(b'VP8X', bytes((0x02, 0, 0, 0)) + u24(24 - 1) + u24(36 - 1))
    anim = riff_chunk(b'ANIM', struct.pack('<IH', 0xffffffff, 0))
    body = b'WEBP' + vp8x + anim
    for f in frames:
        body += riff_chunk(b'ANMF', u24(0) + u24(0) + u24(24 - 1) + u24(36 - 1) + u24(100) + b'\0' + webp_frame(f))
    open('quad_animated.webp', 'wb').write(b'RIFF' + struct.pack('<I', len(body)) + body)

# --- Broken GIF, TIFF, WebP -----------------------------------------------------
gif = open('quad.gif', 'rb').read()
open('truncated.gif', 'wb').write(gif[:len(gif) * 2 // 3])
# Screen and colour table, then the trailer: no frame.
open('no_frame.gif', 'wb').write(gif[:13] + gif[13:13 + 3 * (2 << (gif[10] & 7))] + b';')
huge_gif = bytearray(gif)
huge_gif[6:10] = struct.pack('<HH', 65535, 65535)
open('huge_screen.gif', 'wb').write(bytes(huge_gif))

tif = open('quad_lzw.tif', 'rb').read()
open('truncated.tif', 'wb').write(tif[:len(tif) // 2])
open('bad_directory.tif', 'wb').write(b'II*\0' + struct.pack('<I', 0x7ffffff0) + b'\0' * 16)
def tiff_file(width, height, strip_offset, strip_bytes):
    entries = [(256, 4, 1, struct.pack('<I', width)), (257, 4, 1, struct.pack('<I', height)),
               (258, 3, 1, short(8)), (259, 3, 1, short(1)), (262, 3, 1, short(1)),
               (273, 4, 1, struct.pack('<I', strip_offset)), (277, 3, 1, short(1)),
               (278, 4, 1, struct.pack('<I', height)), (279, 4, 1, struct.pack('<I', strip_bytes))]
    ifd = struct.pack('<H', len(entries)) + b''.join(ifd_entry(t, k, c, v.ljust(4, b'\0')) for t, k, c, v in entries)
    return b'II*\0' + struct.pack('<I', 8) + ifd + struct.pack('<I', 0)
open('strip_outside.tif', 'wb').write(tiff_file(4, 4, 0x7ffffff0, 16))
open('huge.tif', 'wb').write(tiff_file(100000, 100000, 8, 16))

webp = open('quad_lossy.webp', 'rb').read()
open('truncated.webp', 'wb').write(webp[:len(webp) // 2])
open('bad_chunk.webp', 'wb').write(webp[:12] + b'VP8 ' + struct.pack('<I', 0x7ffffff0) + webp[20:])

# --- Broken run-length BMPs -----------------------------------------------------
# An absolute run of 40 indices with only 4 bytes behind it.
open('rle8_cut_run.bmp', 'wb').write(bmp(8, 2, 8, compression=1, pixels=b'\x00\x28\x01\x02\x03\x04'))
# Run-length data may not run top-down.
open('rle8_top_down.bmp', 'wb').write(bmp(4, -2, 8, compression=1, pixels=b'\x04\x01\x00\x01'))
