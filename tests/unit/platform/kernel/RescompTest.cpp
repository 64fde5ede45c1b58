/*
 * Tests the resource compiler's manifest parser and its two writers, the depfile and the generated
 * source. Malformed manifests from the test data directory must raise ManifestError naming file,
 * line and fault. The test manifest must put its string tables last and produce a source that
 * registers its entries.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "Manifest.h"
#include "SourceWriter.h"

namespace {

// Reads the whole file as bytes; a file that cannot be opened gives an empty string, which the
// caller rejects.
std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct MalformedCase {
    const char* file;
    int line;
    const char* message;
};

TEST(Rescomp, MalformedManifestsNameTheLineAndTheFault) {
    const MalformedCase cases[] = {
        {"manifest_unknown_type.manifest", 2, "unknown resource type RT_FOO"},
        {"manifest_missing_source.manifest", 1, "cannot read"},
        {"manifest_odd_hex.manifest", 1, "even number of digits"},
        {"manifest_bad_hex.manifest", 1, "no hex digit"},
        {"manifest_duplicate.manifest", 3, "resource given twice"},
        {"manifest_bad_id.manifest", 1, "bad name id 70000"},
        {"manifest_unterminated.manifest", 1, "unterminated quoted text"},
        {"manifest_dialog_field.manifest", 1, "unknown DIALOG field width"},
        {"manifest_dialog_font.manifest", 1, "need DS_SETFONT"},
        {"manifest_dialog_range.manifest", 1, "bad x '40000'"},
        {"manifest_string_twice.manifest", 2, "string 5 given twice"},
        {"manifest_string_block.manifest", 2, "also given as RT_STRING"},
        {"manifest_too_few.manifest", 1, "expected TYPE NAME SOURCE"},
        {"manifest_bad_utf8.manifest", 1, "not UTF-8"},
        {"manifest_bad_name.manifest", 1, "letters, digits"},
        {"manifest_empty_string.manifest", 1, "1 to 65535 characters"},
    };
    for (const MalformedCase& c : cases) {
        SCOPED_TRACE(c.file);
        std::string path = std::string(TEST_DATA_DIR) + "/malformed/" + c.file;
        std::string text = Read(path);
        ASSERT_FALSE(text.empty());
        try {
            rescomp::ParseManifest(text, path);
            ADD_FAILURE() << "accepted";
        } catch (const rescomp::ManifestError& error) {
            std::string what = error.what();
            // The message must hold the path and line followed by ": ", and then the fault text.
            EXPECT_NE(what.find(path + ":" + std::to_string(c.line) + ": "), std::string::npos) << what;
            EXPECT_NE(what.find(c.message), std::string::npos) << what;
        }
    }
}

TEST(Rescomp, StringTablesAndDependencies) {
    std::string dir = KERNEL_TEST_RESOURCES;
    rescomp::Manifest manifest = rescomp::ParseManifest(Read(dir + "/test.manifest"), dir + "/test.manifest");
    // Strings 101 and 102 share block 7; string 16 is alone in block 2. Tables come last, by block.
    ASSERT_GE(manifest.resources.size(), 2u);
    // String tables come last in ascending block order, so the last two are blocks 2 and 7.
    const rescomp::Resource& block2 = manifest.resources[manifest.resources.size() - 2];
    const rescomp::Resource& block7 = manifest.resources.back();
    // Type 6 is RT_STRING; string n lands in block n / 16 + 1, so 16 gives block 2, and 101 and
    // 102 give block 7.
    EXPECT_EQ(block2.type.id, 6);
    EXPECT_EQ(block2.name.id, 2);
    EXPECT_EQ(block7.name.id, 7);
    // Each block holds 16 two-byte lengths plus two bytes per character: block 2's one string has
    // 12, and block 7 holds 9 and 13.
    EXPECT_EQ(block2.data.size(), 16 * 2 + 12 * 2u);
    EXPECT_EQ(block7.data.size(), 16 * 2 + (9 + 13) * 2u);

    std::string depfile = rescomp::WriteDepfile(manifest, dir + "/test.manifest", "/out/my dir/r.cpp");
    // The depfile starts with the output path, its space escaped by a backslash, then ": ", then
    // the files the manifest reads.
    EXPECT_EQ(depfile.rfind("/out/my\\ dir/r.cpp: ", 0), 0u);
    EXPECT_NE(depfile.find(dir + "/image.bin"), std::string::npos);
    EXPECT_NE(depfile.find(dir + "/table.csv"), std::string::npos);

    std::string source = rescomp::WriteSource(manifest, "test.manifest");
    // The bytes 00 01 7F 80 FF appear in the source as octal escapes.
    EXPECT_NE(source.find("\\000\\001\\177\\200\\377"), std::string::npos);  // the hex: bytes
    EXPECT_NE(source.find("RegisterProgramResources(kEntries, 9)"), std::string::npos);
}

TEST(Rescomp, EmptyManifestRegistersNothing) {
    rescomp::Manifest manifest = rescomp::ParseManifest("# nothing\n\n", "empty.manifest");
    EXPECT_TRUE(manifest.resources.empty());
    // An empty manifest yields no registration call at all.
    EXPECT_EQ(rescomp::WriteSource(manifest, "empty.manifest").find("Register"), std::string::npos);
}

}  // namespace
