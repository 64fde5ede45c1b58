#include "SourceWriter.h"

#include <sstream>

namespace rescomp {

namespace {

// Bytes as a string literal: printable characters as they are, the rest as three-digit octal
// escapes (which never swallow a following digit), cut into lines.
void Literal(std::ostringstream& out, const std::vector<uint8_t>& data) {
    out << "\n    \"";
    size_t column = 0;
    for (uint8_t b : data) {
        if (column >= 96) {
            out << "\"\n    \"";
            column = 0;
        }
        if (b >= 0x20 && b < 0x7F && b != '"' && b != '\\' && b != '?') {
            out << char(b);
            ++column;
        } else {
            out << '\\' << char('0' + (b >> 6)) << char('0' + ((b >> 3) & 7)) << char('0' + (b & 7));
            column += 4;
        }
    }
    out << "\"";
}

std::string KeyText(const Key& key) {
    if (key.text.empty()) {
        return "{" + std::to_string(key.id) + ", nullptr}";
    }
    return "{0, u\"" + key.text + "\"}";  // names hold only letters, digits, _ . -
}

std::string EscapeDepPath(const std::string& path) {
    std::string out;
    for (char c : path) {
        if (c == ' ' || c == '#' || c == '\\') {
            out.push_back('\\');
        } else if (c == '$') {
            out.push_back('$');
        }
        out.push_back(c);
    }
    return out;
}

}  // namespace

std::string WriteSource(const Manifest& manifest, const std::string& manifestPath) {
    std::ostringstream out;
    out << "// Generated from " << manifestPath << " by rescomp. Do not edit.\n"
        << "#include \"kernel/ResourceTable.h\"\n\n"
        << "namespace {\n\n";
    size_t count = manifest.resources.size();
    for (size_t i = 0; i < count; ++i) {
        out << "alignas(16) const unsigned char kData" << i << "[] =";
        Literal(out, manifest.resources[i].data);
        out << ";\n";
    }
    if (count > 0) {
        out << "\nconst hs::ResourceEntry kEntries[] = {\n";
        for (size_t i = 0; i < count; ++i) {
            const Resource& r = manifest.resources[i];
            out << "    {" << KeyText(r.type) << ", " << KeyText(r.name) << ", kData" << i << ", "
                << r.data.size() << "u},\n";
        }
        out << "};\n\n"
            << "struct Registration {\n"
            << "    Registration() { hs::RegisterProgramResources(kEntries, " << count << "); }\n"
            << "} g_registration;\n";
    }
    out << "\n}  // namespace\n";
    return out.str();
}

std::string WriteDepfile(const Manifest& manifest, const std::string& manifestPath,
                         const std::string& output) {
    std::string text = EscapeDepPath(output) + ": " + EscapeDepPath(manifestPath);
    for (const std::string& input : manifest.inputs) {
        text += " \\\n  " + EscapeDepPath(input);
    }
    return text + "\n";
}

}  // namespace rescomp
