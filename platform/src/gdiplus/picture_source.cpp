// See picture_source.h.
#include "gdiplus/picture_source.h"

#include <objbase.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vk::gdiplus {

namespace {

// Borrows the bytes: the caller keeps them alive and unchanged while the source exists.
class MemoryView : public PictureSource {
public:
    MemoryView(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    uint64_t size() const override { return m_size; }
    ptrdiff_t read(uint64_t offset, void* out, size_t count) override
    {
        // Offsets at or past the end give 0, the end-of-data result, never -1.
        if (offset >= m_size)
            return 0;
        size_t n = std::min<uint64_t>(count, m_size - offset);
        std::memcpy(out, m_data + offset, n);
        return ptrdiff_t(n);
    }
    // Being non-null, this also makes the default concurrentReads true.
    const uint8_t* contiguous() const override { return m_data; }

private:
    const uint8_t* m_data;
    size_t m_size;
};

class OwnedBytes : public PictureSource {
public:
    // m_view points into m_bytes, so m_bytes must be declared first and be moved in before the
    // view is built; the vector's buffer does not move afterwards.
    explicit OwnedBytes(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)), m_view(m_bytes.data(), m_bytes.size()) {}
    uint64_t size() const override { return m_view.size(); }
    ptrdiff_t read(uint64_t offset, void* out, size_t count) override { return m_view.read(offset, out, count); }
    const uint8_t* contiguous() const override { return m_bytes.data(); }

private:
    std::vector<uint8_t> m_bytes;
    MemoryView m_view;
};

class FileSource : public PictureSource {
public:
    // Owns fd and closes it in the destructor.
    FileSource(int fd, uint64_t size) : m_fd(fd), m_size(size) {}
    ~FileSource() override { ::close(m_fd); }
    uint64_t size() const override { return m_size; }
    bool concurrentReads() const override { return true; } // pread keeps no position
    ptrdiff_t read(uint64_t offset, void* out, size_t count) override
    {
        if (offset >= m_size)
            return 0;
        // The size is the one taken when the file was opened, so bytes added later are never read.
        count = std::min<uint64_t>(count, m_size - offset);
        for (;;) {
            ssize_t n = ::pread(m_fd, out, count, off_t(offset));
            // A read interrupted by a signal is retried rather than reported.
            if (n < 0 && errno == EINTR)
                continue;
            // A count below the one asked for is not an error here; readAll keeps reading.
            return n < 0 ? -1 : ptrdiff_t(n);
        }
    }

private:
    int m_fd;
    uint64_t m_size;
};

class StreamSource : public PictureSource {
public:
    // Holds a reference on the stream for as long as the source lives.
    StreamSource(IStream* stream, uint64_t start, uint64_t size) : m_stream(stream), m_start(start), m_size(size)
    {
        m_stream->AddRef();
    }
    ~StreamSource() override { m_stream->Release(); }
    uint64_t size() const override { return m_size; }
    ptrdiff_t read(uint64_t offset, void* out, size_t count) override
    {
        if (offset >= m_size)
            return 0;
        // Capped at 1 GiB so the count fits the ULONG that Read takes; a larger request returns a
        // partial count and the caller reads again.
        count = std::min<uint64_t>({count, m_size - offset, uint64_t(1) << 30});
        LARGE_INTEGER to;
        to.QuadPart = LONGLONG(m_start + offset);
        ULONG got = 0;
        // Seeking before every read is needed because the stream has one shared position; that is
        // also why concurrentReads stays false here.
        if (FAILED(m_stream->Seek(to, STREAM_SEEK_SET, nullptr)) || FAILED(m_stream->Read(out, ULONG(count), &got)))
            return -1;
        return ptrdiff_t(got);
    }

private:
    IStream* m_stream;
    uint64_t m_start;
    uint64_t m_size;
};

} // namespace

std::unique_ptr<PictureSource> memoryView(const uint8_t* data, size_t size)
{
    return std::make_unique<MemoryView>(data, size);
}

std::unique_ptr<PictureSource> ownedBytes(std::vector<uint8_t> bytes)
{
    return std::make_unique<OwnedBytes>(std::move(bytes));
}

std::unique_ptr<PictureSource> openFileSource(const std::string& hostPath, int& errnoOut)
{
    // O_CLOEXEC keeps the descriptor out of child processes.
    int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        errnoOut = errno;
        return nullptr;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // When fstat fails st stays zeroed, so the error reported is EIO; a directory gives
        // EISDIR.
        errnoOut = S_ISDIR(st.st_mode) ? EISDIR : EIO;
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<FileSource>(fd, uint64_t(st.st_size));
}

std::unique_ptr<PictureSource> streamSource(IStream* stream)
{
    ULARGE_INTEGER here{}, end{};
    LARGE_INTEGER zero{};
    // Measures from the current position to the end, then seeks back, so the stream's position is
    // left where it was.
    if (FAILED(stream->Seek(zero, STREAM_SEEK_CUR, &here)) || FAILED(stream->Seek(zero, STREAM_SEEK_END, &end)))
        return nullptr;
    LARGE_INTEGER back;
    back.QuadPart = LONGLONG(here.QuadPart);
    // An end before the current position cannot give a size and is refused.
    if (FAILED(stream->Seek(back, STREAM_SEEK_SET, nullptr)) || end.QuadPart < here.QuadPart)
        return nullptr;
    return std::make_unique<StreamSource>(stream, here.QuadPart, end.QuadPart - here.QuadPart);
}

bool readAll(PictureSource& source, std::vector<uint8_t>& bytes, uint64_t maxBytes)
{
    uint64_t size = source.size();
    if (size > maxBytes)
        return false;
    bytes.resize(size_t(size));
    uint64_t done = 0;
    // Reads until size bytes are in, because a read may return fewer than asked; 0 or -1 before
    // that point means the source is shorter than it claimed or failed.
    while (done < size) {
        ptrdiff_t n = source.read(done, bytes.data() + done, size_t(size - done));
        if (n <= 0)
            return false;
        done += uint64_t(n);
    }
    return true;
}

} // namespace vk::gdiplus
