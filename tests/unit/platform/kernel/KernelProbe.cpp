// tp_kernel_probe: started by the CreateProcessW test; writes its arguments and its device into
// <device>/probe.txt (through a temporary file, so the test never reads half of it).
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    const char* device = std::getenv("HANDSET_DEVICE");
    if (!device) {
        return 1;
    }
    std::string path = std::string(device) + "/probe.txt";
    std::string temporary = path + ".tmp";
    FILE* out = std::fopen(temporary.c_str(), "w");
    if (!out) {
        return 1;
    }
    std::fprintf(out, "argc=%d\n", argc);
    for (int i = 1; i < argc; ++i) {
        std::fprintf(out, "arg%d=%s\n", i, argv[i]);
    }
    std::fprintf(out, "device=%s\n", device);
    std::fclose(out);
    return std::rename(temporary.c_str(), path.c_str()) == 0 ? 0 : 1;
}
