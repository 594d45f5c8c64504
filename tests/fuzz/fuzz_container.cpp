// Fuzz target for the container reader: any bytes are opened as a container, once from a seekable
// memory file (with its trailer) and once from a queue that cannot seek (without it), and read to the
// end in pieces whose sizes come from the data. Whatever the file says, the reader delivers at most
// what the chunks decode to, stops at the first failure and keeps failing after it.
#include <cstdint>
#include <cstdlib>

#include "base/pfile.h"
#include "base/pfilecrypto.h"

namespace {

void ReadAll(PFile* source, const uint8_t* data, size_t size) {
    PFileCrypto container;
    if (container.Open(source, false, true, PFILECRYPTO_DEFAULT_CODEC) != PFILE_OK) {
        if (container.IsOpen()) std::abort();
        return;
    }
    int64_t declared = -1;
    container.GetSize(&declared);
    container.IsEof();
    static uint8_t buffer[70000];
    size_t step = 0;
    for (int rounds = 0; rounds < 4096; ++rounds) {
        uint32_t want = size ? 1 + (uint32_t(data[step++ % size]) * 271u) % sizeof buffer : sizeof buffer;
        uint32_t count = 0;
        int status = container.Read(buffer, want, &count);
        if (count > want) std::abort();
        if (status != PFILE_OK) {
            if (count != 0) std::abort();
            // A failure is not skipped over: the next read reports it again.
            if (container.Read(buffer, 1, &count) != status || count != 0) std::abort();
            break;
        }
        if (count == 0) break;
    }
    uint32_t count = 0;
    if (container.Write(buffer, 1, &count) != PFILE_ERR_ACCESS) std::abort();
    if (container.Close() != PFILE_OK) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PFileMemoryBuffer file;
    if (file.OpenOnBuffer(data, static_cast<int64_t>(size)) == PFILE_OK) ReadAll(&file, data, size);

    PFileMemoryBuffer queue;
    if (queue.OpenQueue() == PFILE_OK) {
        uint32_t written = 0;
        if (size == 0 || queue.Write(data, static_cast<uint32_t>(size), &written) == PFILE_OK) ReadAll(&queue, data, size);
    }

    // The same bytes through the opening the XML loader uses.
    PFileMemoryBuffer again;
    if (again.OpenOnBuffer(data, static_cast<int64_t>(size)) == PFILE_OK) {
        int status = 0;
        PFile* source = OpenContainerReader(&again, false, &status);
        if (source && source != &again) delete source;
    }
    return 0;
}
