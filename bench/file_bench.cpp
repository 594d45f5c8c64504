// Files and archives: a memory file written 20 MB in 4 KiB pieces; a 1 MB queue read a byte at a time;
// ReadLine over a 10,000-line INI on stdio and temporary files; a zip round trip of 20 entries / 10 MB
// held in memory (save, reopen, extract all) with its heap peak.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/parchive.h"
#include "base/pfile.h"

namespace {

// Decimal megabytes, so 20 * kMB is 20,000,000 bytes rather than 20 MiB.
constexpr int64_t kMB = 1000 * 1000;

// A section header comes before every 25th key, and lines end in CRLF; 10,000 keys give 400
// headers, 10,400 lines in all.
std::string IniText(int lines) {
    std::string text;
    for (int i = 0; i < lines; ++i) {
        if (i % 25 == 0) text += "[Screen" + std::to_string(i / 25) + "]\r\n";
        // i * 7919 % 100003 spreads the values, for example i = 3 gives 23757; the largest
        // product, 9999 * 7919, still fits an int.
        text += "Key" + std::to_string(i) + "=Value number " + std::to_string(i * 7919 % 100003) + "\r\n";
    }
    return text;
}

// Text that compresses about as well as configuration and dashboard files do.
std::string EntryData(size_t size, unsigned seed) {
    // Fourteen words, which matches the % 14 below.
    static const char* const kWords[] = {"Needle", "Value", "Colour", "=", "0.500000", "\r\n", "<Object>",
                                         "</Object>", "Screen", "Speed", "RPM", " ", "true", "Layer"};
    std::string s;
    // The spare 16 bytes cover the last word or number running past size before the final resize.
    s.reserve(size + 16);
    while (s.size() < size) {
        seed = seed * 1103515245u + 12345u;
        s += kWords[(seed >> 16) % 14];
        // After about one word in five, a number below 1000 is appended.
        if ((seed >> 8) % 5 == 0) s += std::to_string(seed % 1000);
    }
    s.resize(size);
    return s;
}

// mallinfo2 is glibc's: uordblks counts bytes in allocated heap chunks and hblkhd counts bytes in
// mmapped blocks, so their sum is the heap in use.
size_t HeapInUse() {
    struct mallinfo2 mi = mallinfo2();
    return mi.uordblks + mi.hblkhd;
}

void OpenMemory(PFileMemoryBuffer& f) { f.Open(PString(), PFILE_ACCESS_READ | PFILE_ACCESS_WRITE, PFILE_CREATE_NEW); }

void BM_MemoryFileWrite20MB(benchmark::State& state) {
    std::vector<char> piece(4096, 'q');
    const int64_t total = 20 * kMB;
    for (auto _ : state) {
        PFileMemoryBuffer f;
        OpenMemory(f);
        uint32_t n = 0;
        // 20,000,000 is not a multiple of 4096: after 4882 full pieces, min writes one final piece
        // of 3328 bytes so the total is exact.
        for (int64_t done = 0; done < total; done += 4096) {
            f.Write(piece.data(), static_cast<uint32_t>(std::min<int64_t>(4096, total - done)), &n);
        }
        int64_t size = 0;
        f.GetSize(&size);
        // A size other than the total means some writes were short or were lost.
        if (size != total) state.SkipWithError("wrong size");
        benchmark::DoNotOptimize(f.GetBuffer());
    }
    state.SetBytesProcessed(state.iterations() * total);
}
BENCHMARK(BM_MemoryFileWrite20MB)->Unit(benchmark::kMillisecond);

void BM_QueueRead1MBByteAtATime(benchmark::State& state) {
    const std::string data = EntryData(1 * kMB, 3);
    for (auto _ : state) {
        // Building and filling the queue is left out of the timing, so only the byte-at-a-time
        // reads are measured.
        state.PauseTiming();
        PFileMemoryBuffer q;
        q.OpenQueue();
        uint32_t n = 0;
        q.Write(data.data(), static_cast<uint32_t>(data.size()), &n);
        state.ResumeTiming();
        char c;
        uint64_t sum = 0;
        while (q.Read(&c, 1, &n) == PFILE_OK) sum += static_cast<unsigned char>(c);
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * 1 * kMB);
}
BENCHMARK(BM_QueueRead1MBByteAtATime)->Unit(benchmark::kMillisecond);

template <bool kTemporary>
void BM_ReadLine10000(benchmark::State& state) {
    const std::string text = IniText(10000);
    const char* base = std::getenv("TMPDIR");
    // The process id in the name keeps concurrent runs from sharing one file.
    std::string path = std::string(base && *base ? base : "/tmp") + "/file_bench_" + std::to_string(getpid()) + ".ini";
    std::unique_ptr<PFile> file;
    if (kTemporary) {
        auto temp = std::make_unique<PFileTemporary>();
        temp->CreateTempFile();
        uint32_t n = 0;
        temp->Write(text.data(), static_cast<uint32_t>(text.size()), &n);
        file = std::move(temp);
    } else {
        // The stdio variant writes the text to disk first and then reopens it read-only through
        // PFileStdio.
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
        auto disk = std::make_unique<PFileStdio>();
        disk->Open(Utf8ToWide(path.c_str()), PFILE_ACCESS_READ, PFILE_OPEN_EXISTING);
        file = std::move(disk);
    }
    PStringA line;
    for (auto _ : state) {
        // Rewinds so that every iteration reads the whole text again.
        file->Seek(0, PFILE_SEEK_START);
        int lines = 0;
        while (file->ReadLine(line) == PFILE_OK) ++lines;
        // 10,400 is the 10,000 key lines plus the 400 section headers that IniText writes.
        if (lines != 10400) state.SkipWithError("wrong line count");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
    // Closes the file before it is unlinked.
    file.reset();
    if (!kTemporary) ::unlink(path.c_str());
}
BENCHMARK_TEMPLATE(BM_ReadLine10000, false)->Name("BM_ReadLine10000/stdio")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ReadLine10000, true)->Name("BM_ReadLine10000/temporary")->Unit(benchmark::kMillisecond);

// Save 20 entries of 500 KB into a memory archive, reopen it and extract every entry.
void BM_ZipRoundTrip20x500KB(benchmark::State& state) {
    std::vector<std::string> entries;
    // Seeds i + 1 give each entry different text.
    for (unsigned i = 0; i < 20; ++i) entries.push_back(EntryData(500 * 1000, i + 1));
    size_t peak = 0;
    int64_t archiveSize = 0;
    for (auto _ : state) {
        // The baseline is taken on each iteration, so the peak counts only what this round trip
        // adds.
        const size_t before = HeapInUse();
        size_t top = 0;
        // The top is only sampled at the points below, so a higher heap between samples goes
        // unseen.
        auto sample = [&] { top = std::max(top, HeapInUse()); };
        PFileMemoryBuffer zipFile;
        OpenMemory(zipFile);
        {
            PArchiveZip a;
            a.Open(&zipFile, PFILE_ACCESS_WRITE, false);
            for (size_t i = 0; i < entries.size(); ++i) {
                PString name = Utf8ToWide(("entry" + std::to_string(i) + ".txt").c_str());
                a.WriteEntry(name, entries[i].data(), static_cast<uint32_t>(entries[i].size()));
            }
            sample();  // every entry waits in memory for Close
            if (a.Close() != PFILE_OK) state.SkipWithError("close failed");
            sample();
        }
        // Read after the writer's scope ends, when Close has written the whole archive.
        zipFile.GetSize(&archiveSize);
        // Rewinds so that the reader starts at the beginning of the archive the writer left.
        zipFile.Seek(0, PFILE_SEEK_START);
        PArchiveZip a;
        a.Open(&zipFile, PFILE_ACCESS_READ, false);
        PString name;
        size_t extracted = 0;
        std::vector<char> buf(65536);
        // FindFirst with "*" matches every entry, and FindNext continues until it returns false.
        for (bool more = a.FindFirst(name, PString(u"*")); more; more = a.FindNext(name)) {
            PFile* f = nullptr;
            if (a.OpenEntry(name, PFILE_ACCESS_READ, PFILE_OPEN_EXISTING, &f) != PFILE_OK) {
                state.SkipWithError("extract failed");
                break;
            }
            uint32_t n = 0;
            while (f->Read(buf.data(), static_cast<uint32_t>(buf.size()), &n) == PFILE_OK) extracted += n;
            sample();
            // Each opened entry is deleted here after it has been read and sampled.
            delete f;
        }
        // The expected total is 20 entries of 500,000 bytes, which is 10,000,000 bytes.
        if (extracted != 20 * 500 * 1000) state.SkipWithError("wrong extracted size");
        peak = std::max(peak, top - before);
    }
    struct rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    state.counters["heap_peak_MB"] = static_cast<double>(peak) / kMB;
    state.counters["archive_MB"] = static_cast<double>(archiveSize) / kMB;
    // On Linux ru_maxrss is in kilobytes, so it is multiplied by 1024 before dividing by kMB.
    state.counters["process_maxrss_MB"] = ru.ru_maxrss * 1024.0 / kMB;
    // The 10 MB of entry text is counted once per iteration, even though it is both written and
    // read.
    state.SetBytesProcessed(state.iterations() * 10 * kMB);
}
BENCHMARK(BM_ZipRoundTrip20x500KB)->Unit(benchmark::kMillisecond);

}  // namespace
