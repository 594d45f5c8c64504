// Files in memory: an owned block growing in 64 KiB steps, a borrowed read-only block, or a byte queue.
#include <cstdlib>
#include <cstring>

#include "base/pfile.h"

namespace {
constexpr int64_t kGrowStep = 65536;
constexpr int64_t kMaxSetSize = int64_t(1) << 31;

// a + b, saturated to the 64-bit range.
int64_t SaturatedAdd(int64_t a, int64_t b) {
    int64_t r;
    if (__builtin_add_overflow(a, b, &r)) return b > 0 ? INT64_MAX : INT64_MIN;
    return r;
}
}  // namespace

PFileMemoryBuffer::PFileMemoryBuffer() = default;

PFileMemoryBuffer::~PFileMemoryBuffer() { Close(); }

int PFileMemoryBuffer::GetType() { return PFILE_TYPE_MEMORY; }

int PFileMemoryBuffer::Open(const PString&, int access, int openType) {
    if (m_open) return PFILE_ERR_ALREADYOPEN;
    if ((access & ~PFILE_ACCESS_APPEND) != (PFILE_ACCESS_READ | PFILE_ACCESS_WRITE)) return PFILE_ERR_ACCESS;
    if (openType == 0 || openType == PFILE_OPEN_EXISTING) return PFILE_ERR_OPENTYPE;
    m_open = true;
    m_data = nullptr;
    m_capacity = 0;
    m_start = 0;
    m_position = 0;
    m_size = 0;
    m_borrowed = false;
    m_queue = false;
    return PFILE_OK;
}

int PFileMemoryBuffer::OpenOnBuffer(const void* data, int64_t size) {
    if (m_open) return PFILE_ERR_ALREADYOPEN;
    if (!data || size <= 0) return PFILE_ERR_ARGUMENT;
    m_open = true;
    // Never written through: every writing path refuses a borrowed block.
    m_data = static_cast<uint8_t*>(const_cast<void*>(data));
    m_capacity = size;
    m_start = 0;
    m_position = 0;
    m_size = size;
    m_borrowed = true;
    m_queue = false;
    return PFILE_OK;
}

int PFileMemoryBuffer::OpenQueue() {
    int status = Open(PString(), PFILE_ACCESS_READ | PFILE_ACCESS_WRITE, PFILE_CREATE_NEW);
    if (status == PFILE_OK) m_queue = true;
    return status;
}

int PFileMemoryBuffer::Close() {
    if (!m_open) return PFILE_ERR_NOTOPEN;
    if (!m_borrowed) std::free(m_data);
    m_data = nullptr;
    m_capacity = 0;
    m_start = 0;
    m_position = 0;
    m_size = 0;
    m_borrowed = false;
    m_queue = false;
    m_open = false;
    return PFILE_OK;
}

// Makes room for needed bytes after m_start. A queue moves its bytes to the front only when the room
// before them is at least what they occupy: each move is paid for by as many bytes taken out, so a
// long-lived queue costs O(1) per byte; otherwise the block grows.
int PFileMemoryBuffer::Reserve(int64_t needed) {
    if (m_start + needed <= m_capacity) return PFILE_OK;
    if (m_borrowed) return PFILE_ERR_ACCESS;
    if (m_start > 0 && m_start >= m_size) {
        CompactQueue();
        if (needed <= m_capacity) return PFILE_OK;
    }
    if (needed > INT64_MAX - kGrowStep - m_start) return PFILE_ERR_NOMEM;
    int64_t want = m_start + needed;
    int64_t capacity = (want + kGrowStep - 1) / kGrowStep * kGrowStep;
    if (static_cast<uint64_t>(capacity) > SIZE_MAX) return PFILE_ERR_NOMEM;
    // realloc keeps the bytes (and moves large blocks without copying them where it can).
    void* block = std::realloc(m_data, static_cast<size_t>(capacity));
    if (!block) return PFILE_ERR_NOMEM;
    m_data = static_cast<uint8_t*>(block);
    m_capacity = capacity;
    return PFILE_OK;
}

void PFileMemoryBuffer::CompactQueue() {
    if (m_start == 0) return;
    if (m_size > 0) std::memmove(m_data, m_data + m_start, static_cast<size_t>(m_size));
    m_start = 0;
}

int PFileMemoryBuffer::Read(void* buffer, uint32_t size, uint32_t* count) {
    if (count) *count = 0;
    if (!m_open) return PFILE_ERR_NOTOPEN;
    if (m_queue) m_position = 0;
    // The size may have been lowered below the position.
    if (m_position >= m_size) return PFILE_ERR_EOF;
    int64_t n = size;
    if (n > m_size - m_position) n = m_size - m_position;
    if (n > 0) std::memcpy(buffer, m_data + m_start + m_position, static_cast<size_t>(n));
    if (count) *count = static_cast<uint32_t>(n);
    if (m_queue) {
        // Taking bytes from the front only moves the start; the rest moves when the room is needed.
        m_start += n;
        m_size -= n;
        if (m_size == 0) m_start = 0;
        m_position = 0;
    } else {
        m_position += n;
    }
    return PFILE_OK;
}

int PFileMemoryBuffer::Write(const void* buffer, uint32_t size, uint32_t* count) {
    if (count) *count = 0;
    if (!m_open) return PFILE_ERR_NOTOPEN;
    if (m_borrowed) return PFILE_ERR_ACCESS;
    if (m_queue) m_position = m_size;
    int64_t end = m_position + size;
    int64_t newSize = end > m_size ? end : m_size;
    int status = Reserve(newSize);
    if (status != PFILE_OK) return status;
    // Bytes between the old end and a position beyond it (after a lowered size) read as zeros.
    if (m_position > m_size) std::memset(m_data + m_start + m_size, 0, static_cast<size_t>(m_position - m_size));
    if (size > 0) std::memcpy(m_data + m_start + m_position, buffer, size);
    m_size = newSize;
    m_position = end;
    if (count) *count = size;
    return PFILE_OK;
}

int PFileMemoryBuffer::Seek(int64_t offset, int origin) {
    if (!m_open) return PFILE_ERR_NOTOPEN;
    if (m_queue) return PFILE_ERR_NOTSUPPORTED;
    int64_t target;
    switch (origin) {
        case PFILE_SEEK_START: target = offset; break;
        case PFILE_SEEK_CURRENT: target = SaturatedAdd(m_position, offset); break;
        case PFILE_SEEK_END: target = SaturatedAdd(m_size, offset); break;
        default: return PFILE_OK;
    }
    if (target < 0) {
        m_position = 0;
        return PFILE_ERR_SEEK;
    }
    if (target > m_size) {
        m_position = m_size;
        return PFILE_ERR_SEEK;
    }
    m_position = target;
    return PFILE_OK;
}

int PFileMemoryBuffer::Tell(int64_t* position) {
    if (position) *position = 0;
    if (!m_open) return PFILE_ERR_NOTOPEN;
    if (m_queue) return PFILE_ERR_NOTSUPPORTED;
    if (position) *position = m_position;
    return PFILE_OK;
}

int PFileMemoryBuffer::GetSize(int64_t* size) {
    if (size) *size = 0;
    if (!m_open) return PFILE_ERR_NOTOPEN;
    if (size) *size = m_size;
    return PFILE_OK;
}

int PFileMemoryBuffer::GetDataSize(int64_t* size) { return PFileMemoryBuffer::GetSize(size); }

int PFileMemoryBuffer::SetSize(int64_t size) {
    if (!m_open) return PFILE_ERR_NOTOPEN;
    if (m_queue) return PFILE_ERR_NOTSUPPORTED;
    if (size >= kMaxSetSize) return PFILE_ERR_TOOBIG;
    if (size < 0) return PFILE_ERR_NEGATIVESIZE;
    if (m_borrowed && size > m_size) return PFILE_ERR_ACCESS;
    int status = Reserve(size);
    if (status != PFILE_OK) return status;
    // Grown bytes are zeros, never what an earlier, larger size left behind.
    if (size > m_size) std::memset(m_data + m_size, 0, static_cast<size_t>(size - m_size));
    m_size = size;
    return PFILE_OK;
}

bool PFileMemoryBuffer::IsEof() {
    if (!m_open) return true;
    if (m_queue) return m_size == 0;
    return m_position >= m_size;
}

bool PFileMemoryBuffer::IsOpen() { return m_open; }

int PFileMemoryBuffer::Flush() { return m_open ? PFILE_OK : PFILE_ERR_NOTOPEN; }

uint8_t* PFileMemoryBuffer::GetData() { return m_open && m_data ? m_data + m_start : nullptr; }

uint8_t* PFileMemoryBuffer::GetBuffer() { return GetData(); }

void PFileMemoryBuffer::Reset() {
    if (!m_open) return;
    m_start = 0;
    m_size = 0;
    m_position = 0;
}
