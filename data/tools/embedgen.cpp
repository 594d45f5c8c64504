// embedgen INPUT SYMBOL OUTPUT: writes a C++ source defining the bytes of INPUT as
//   extern const unsigned char SYMBOL[]; extern const unsigned long SYMBOL_size;
// The array carries one extra zero byte so text data can be used as a terminated string.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: embedgen INPUT SYMBOL OUTPUT\n");
        return 2;
    }
    FILE* in = std::fopen(argv[1], "rb");
    if (!in) {
        std::fprintf(stderr, "embedgen: cannot open %s\n", argv[1]);
        return 1;
    }
    std::vector<unsigned char> bytes;
    unsigned char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, in)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    bool failed = std::ferror(in) != 0;
    std::fclose(in);
    if (failed) {
        std::fprintf(stderr, "embedgen: read error on %s\n", argv[1]);
        return 1;
    }
    std::string tmp = std::string(argv[3]) + ".tmp";
    FILE* out = std::fopen(tmp.c_str(), "wb");
    if (!out) {
        std::fprintf(stderr, "embedgen: cannot write %s\n", tmp.c_str());
        return 1;
    }
    const char* sym = argv[2];
    std::fprintf(out, "// Generated from %s. Do not edit.\n", argv[1]);
    std::fprintf(out, "extern const unsigned char %s[];\nextern const unsigned long %s_size;\n", sym, sym);
    std::fprintf(out, "alignas(16) const unsigned char %s[] = {\n", sym);
    static const char hex[] = "0123456789abcdef";
    std::string line;
    for (size_t i = 0; i < bytes.size(); ++i) {
        line += "0x";
        line += hex[bytes[i] >> 4];
        line += hex[bytes[i] & 15];
        line += ',';
        if ((i & 15) == 15) {
            line += '\n';
            std::fputs(line.c_str(), out);
            line.clear();
        }
    }
    line += "0x00\n};\n";
    std::fputs(line.c_str(), out);
    std::fprintf(out, "const unsigned long %s_size = %zuUL;\n", sym, bytes.size());
    if (std::fclose(out) != 0) {
        std::fprintf(stderr, "embedgen: write error on %s\n", tmp.c_str());
        return 1;
    }
    if (std::rename(tmp.c_str(), argv[3]) != 0) {
        std::fprintf(stderr, "embedgen: cannot rename to %s\n", argv[3]);
        return 1;
    }
    return 0;
}
