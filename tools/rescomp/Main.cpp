// rescomp MANIFEST OUTPUT.cpp [--depfile FILE]: turns a program's resource manifest into the C++
// source that embeds and registers its resources. Exit code 0, 1 for a bad manifest, 2 for bad usage.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "Manifest.h"
#include "SourceWriter.h"

namespace {

// Writes the text to path plus ".tmp" and renames it over path, so a reader never sees the target
// half written. On failure it returns false, and the temporary file may remain.
bool WriteFile(const std::string& path, const std::string& text) {
    std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        // The flush is checked so that a failed write is caught before the rename. The inner scope
        // closes the stream before the file is renamed.
        if (!out || !(out << text) || !out.flush()) {
            return false;
        }
    }
    // Under POSIX, rename replaces an existing target in one step.
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string manifestPath;
    std::string output;
    std::string depfile;
    // The first plain argument is the manifest and the second is the output. A third one clears
    // manifestPath, which forces the usage message. A --depfile with nothing after it is taken as
    // a plain argument: "rescomp m.txt --depfile" makes "--depfile" the output.
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--depfile" && i + 1 < argc) {
            depfile = argv[++i];
        } else if (manifestPath.empty()) {
            manifestPath = arg;
        } else if (output.empty()) {
            output = arg;
        } else {
            manifestPath.clear();
            break;
        }
    }
    if (manifestPath.empty() || output.empty()) {
        std::cerr << "usage: rescomp MANIFEST OUTPUT.cpp [--depfile FILE]\n";
        return 2;
    }
    std::ifstream in(manifestPath, std::ios::binary);
    if (!in) {
        std::cerr << "rescomp: cannot read " << manifestPath << "\n";
        return 1;
    }
    // The whole manifest is read unchanged as bytes. Line endings are dealt with in ParseManifest.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    try {
        rescomp::Manifest manifest = rescomp::ParseManifest(text, manifestPath);
        // The source is written before the depfile, so if the depfile fails, the new source is
        // already in place while the exit code is 1.
        if (!WriteFile(output, rescomp::WriteSource(manifest, manifestPath))) {
            std::cerr << "rescomp: cannot write " << output << "\n";
            return 1;
        }
        if (!depfile.empty() && !WriteFile(depfile, rescomp::WriteDepfile(manifest, manifestPath, output))) {
            std::cerr << "rescomp: cannot write " << depfile << "\n";
            return 1;
        }
    } catch (const rescomp::ManifestError& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
    return 0;
}
