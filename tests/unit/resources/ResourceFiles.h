#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace resources_test {

// One line of a resource manifest: TYPE NAME SOURCE, or the DIALOG and STRING forms whose rest is kept
// whole in `source`.
struct ManifestLine {
    int lineNumber = 0;
    std::string type;
    std::string name;
    std::string source;
};

std::vector<ManifestLine> ReadManifest(const std::filesystem::path& path);

// One row of resources/inventory.tsv, by column name.
struct InventoryRow {
    std::map<std::string, std::string> fields;
    const std::string& operator[](const std::string& column) const { return fields.at(column); }
    int Int(const std::string& column) const { return std::stoi(fields.at(column)); }
};

std::vector<InventoryRow> ReadInventory(const std::filesystem::path& path);

// A decoded PNG as 8-bit RGBA rows, and whether the file itself carries an alpha channel.
struct PngImage {
    uint32_t width = 0;
    uint32_t height = 0;
    bool hasAlpha = false;
    std::vector<uint8_t> rgba;
    const uint8_t* Pixel(uint32_t x, uint32_t y) const { return &rgba[(size_t(y) * width + x) * 4]; }
};

// Empty when the file is missing or is not a complete, decodable PNG.
std::optional<PngImage> ReadPng(const std::filesystem::path& path);

// Runs of columns whose top-row pixel is opaque black: the glyphs of a bitmap-font strip.
struct MarkRun {
    uint32_t x;
    uint32_t width;
};
std::vector<MarkRun> MarkRuns(const PngImage& image);

}  // namespace resources_test
