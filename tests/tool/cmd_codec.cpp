// qvtool commands for the buffer codecs and the container file:
//   codec enc|dec ID IN OUT          prints "result=R length=N"; writes OUT only when R is 0
//   codec constants                  the scrambler seed and the cipher key in hex, one a line
//   container write CODEC|default PIECE IN OUT
//                                    writes IN through a container in writes of PIECE bytes
//   container read IN OUT            prints "open=S size=N read=S", writes the plain bytes to OUT
//   container open-or-plain IN       prints "kind=container|plain|null status=S"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/codec_constants.h"
#include "base/pcodec.h"
#include "base/pfilecrypto.h"
#include "base/pstring.h"
#include "qvtool.h"

namespace {

// Succeeds only when strtoll consumed at least one character and stopped at the terminator, so
// "12" passes while "", "12x" and "1 2" fail.
bool ParseInt(const char* text, long long& value) {
    char* end = nullptr;
    value = std::strtoll(text, &end, 10);
    return end && end != text && *end == 0;
}

// Two uppercase digits per byte, high nibble first: the byte 0x3A gives "3A", and n of 0 gives an
// empty string.
std::string HexText(const uint8_t* p, size_t n) {
    static const char d[] = "0123456789ABCDEF";
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        s += d[p[i] >> 4];
        s += d[p[i] & 15];
    }
    return s;
}

int CodecCommand(int argc, char** argv) {
    if (argc == 1 && std::strcmp(argv[0], "constants") == 0) {
        // Sixteen bytes filled by AssembleIdeaKey, so the second line always has 32 hex digits.
        uint8_t key[16];
        codec::AssembleIdeaKey(key);
        std::printf("%s\n%s\n", HexText(codec::kScramblerSeed, sizeof codec::kScramblerSeed).c_str(),
                    HexText(key, sizeof key).c_str());
        return 0;
    }
    long long id = 0;
    // Both modes are checked as whole strings here, which is what lets the call below choose
    // between them by the first letter alone.
    if (argc != 4 || (std::strcmp(argv[0], "enc") != 0 && std::strcmp(argv[0], "dec") != 0) ||
        !ParseInt(argv[1], id))
        return qvtool::Usage("usage: codec enc|dec ID IN OUT | codec constants");
    std::string in;
    if (!qvtool::ReadFile(argv[2], in)) return qvtool::Fail(std::string("cannot read ") + argv[2]);
    // EncodeBuffer and DecodeBuffer take a 32-bit length, so a bigger input would be cut short by
    // the casts below.
    if (in.size() > UINT32_MAX) return qvtool::Fail("input too large");
    uint8_t* out = nullptr;
    uint32_t length = 0;
    const uint8_t* data = reinterpret_cast<const uint8_t*>(in.data());
    int result = argv[0][0] == 'e'
                     ? EncodeBuffer(data, static_cast<uint32_t>(in.size()), &out, &length, static_cast<int>(id))
                     : DecodeBuffer(data, static_cast<uint32_t>(in.size()), &out, &length, static_cast<int>(id));
    // The result line is flushed before any file is written so that it comes out ahead of a later
    // failure message.
    std::printf("result=%d length=%u\n", result, length);
    std::fflush(stdout);
    // Starts true so that a failing codec, which writes no file, is reported as a codec failure
    // rather than a write failure.
    bool written = true;
    if (result == 0) written = qvtool::WriteFile(argv[3], std::string(reinterpret_cast<char*>(out), length));
    // Reached whatever the result and before every return below, so the codec's buffer is released
    // on each path.
    FreeCodecBuffer(out);
    // This and the next check exclude each other: written can only turn false when result was 0.
    if (!written) return qvtool::Fail(std::string("cannot write ") + argv[3]);
    if (result != 0) return qvtool::Fail("codec failed with " + std::to_string(result));
    return 0;
}

// CODEC is either "default", which takes the Open overload without a codec id, or an integer;
// PIECE must lie in 1..UINT32_MAX so each piece fits the 32-bit count of Write.
int ContainerWrite(int argc, char** argv) {
    long long codec = 0, piece = 0;
    if (argc != 4) return qvtool::Usage("usage: container write CODEC|default PIECE IN OUT");
    bool useDefault = std::strcmp(argv[0], "default") == 0;
    if ( (!useDefault && !ParseInt(argv[0], codec)) || !ParseInt(argv[1], piece) || piece <= 0 ||
        piece > UINT32_MAX)
        return qvtool::Usage("usage: container write CODEC|default PIECE IN OUT");
    std::string in;
    if (!qvtool::ReadFile(argv[2], in)) return qvtool::Fail(std::string("cannot read ") + argv[2]);
    PFileCrypto container;
    PString path = Utf8ToWide(argv[3]);
    int open = useDefault ? container.Open(path, PFILE_ACCESS_WRITE, PFILE_CREATE_ALWAYS)
                          : container.Open(path, PFILE_ACCESS_WRITE, PFILE_CREATE_ALWAYS, static_cast<int>(codec));
    int write = 0;
    size_t done = 0;
    if (open == 0) {
        // Stops at the end of the input or at the first nonzero Write status; done grows by the
        // count Write reports, so the next piece starts where the last one ended.
        while (done < in.size() && write == 0) {
            // The smaller of what is left and PIECE: 10 bytes with PIECE 4 go out as 4, 4 and 2.
            size_t n = in.size() - done < size_t(piece) ? in.size() - done : size_t(piece);
            uint32_t count = 0;
            write = container.Write(in.data() + done, static_cast<uint32_t>(n), &count);
            done += count;
        }
    }
    // Asked before Close and even when Open failed; -1 is printed whenever GetSize reports an
    // error.
    int64_t size = -1;
    if (container.GetSize(&size) != 0) size = -1;
    // Closed on every path, and its status counts toward the exit status just as open and write
    // do.
    int close = container.Close();
    std::printf("open=%d write=%d close=%d size=%lld\n", open, write, close, static_cast<long long>(size));
    if (open || write || close) return qvtool::Fail("container write failed");
    return 0;
}

int ContainerRead(int argc, char** argv) {
    if (argc != 2) return qvtool::Usage("usage: container read IN OUT");
    PFileCrypto container;
    // Reading still goes ahead when Open fails, so the printed statuses show how the container
    // behaves after a failed open.
    int open = container.Open(Utf8ToWide(argv[0]), PFILE_ACCESS_READ, PFILE_OPEN_EXISTING);
    int64_t size = -1;
    if (container.GetSize(&size) != 0) size = -1;
    std::string plain;
    int read = 0;
    char buffer[4096];
    for (;;) {
        uint32_t count = 0;
        read = container.Read(buffer, sizeof buffer, &count);
        // Bytes are appended before the status is checked, so a last read that returns both data
        // and an error keeps its data.
        plain.append(buffer, count);
        // Ends on the first nonzero status or on a read of zero bytes.
        if (read != 0 || count == 0) break;
    }
    // The Close status is not reported; only the open status decides the exit status.
    container.Close();
    std::printf("open=%d size=%lld read=%d\n", open, static_cast<long long>(size), read);
    std::fflush(stdout);
    // OUT is written even after a failed open, with whatever was read, before the failure is
    // returned.
    if (!qvtool::WriteFile(argv[1], plain)) return qvtool::Fail(std::string("cannot write ") + argv[1]);
    if (open != 0) return qvtool::Fail("container open failed with " + std::to_string(open));
    return 0;
}

int ContainerOpenOrPlain(int argc, char** argv) {
    if (argc != 1) return qvtool::Usage("usage: container open-or-plain IN");
    PString path = Utf8ToWide(argv[0]);
    // What the container open alone says, beside what the fall-back made of the file.
    PFileCrypto probe;
    // This probe only records the container's own open status, which is what gets printed; it is
    // closed before the fall-back opens the same path.
    int containerStatus = probe.Open(path, PFILE_ACCESS_READ, PFILE_OPEN_EXISTING);
    probe.Close();
    int status = -1;
    // The status filled in here appears only in the failure message when no file comes back.
    PFile* file = OpenContainerOrPlain(path, &status);
    // A non-null file of the crypto type counts as a container; any other type counts as plain.
    const char* kind = !file ? "null" : file->GetType() == PFILE_TYPE_CRYPTO ? "container" : "plain";
    std::printf("kind=%s status=%d\n", kind, containerStatus);
    std::fflush(stdout);
    // After the delete only whether the pointer was null is tested; the object is not touched
    // again.
    delete file;
    if (!file) return qvtool::Fail("no file, status " + std::to_string(status));
    return 0;
}

int ContainerCommand(int argc, char** argv) {
    // Each branch passes on the arguments that follow the subcommand word, with argc reduced to
    // match.
    if (argc >= 1 && std::strcmp(argv[0], "write") == 0) return ContainerWrite(argc - 1, argv + 1);
    if (argc >= 1 && std::strcmp(argv[0], "read") == 0) return ContainerRead(argc - 1, argv + 1);
    if (argc >= 1 && std::strcmp(argv[0], "open-or-plain") == 0) return ContainerOpenOrPlain(argc - 1, argv + 1);
    return qvtool::Usage("usage: container write|read|open-or-plain ...");
}

}  // namespace

QV_TOOL_COMMAND("codec", CodecCommand, "codec enc|dec ID IN OUT | codec constants");
QV_TOOL_COMMAND("container", ContainerCommand,
                "container write CODEC|default PIECE IN OUT | container read IN OUT | container open-or-plain IN");
