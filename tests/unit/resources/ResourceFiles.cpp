#include "ResourceFiles.h"

#include <png.h>

#include <cstring>
#include <fstream>
#include <sstream>

namespace resources_test {

namespace {

std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> out;
    std::string cell;
    std::istringstream in(line);
    while (std::getline(in, cell, '\t')) {
        out.push_back(cell);
    }
    if (!line.empty() && line.back() == '\t') {
        out.emplace_back();
    }
    return out;
}

}  // namespace

std::vector<ManifestLine> ReadManifest(const std::filesystem::path& path) {
    std::vector<ManifestLine> lines;
    std::ifstream in(path);
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        ++number;
        size_t start = text.find_first_not_of(" \t\r");
        if (start == std::string::npos || text[start] == '#') {
            continue;
        }
        std::istringstream words(text.substr(start));
        ManifestLine line;
        line.lineNumber = number;
        words >> line.type >> line.name;
        std::getline(words >> std::ws, line.source);
        while (!line.source.empty() && (line.source.back() == '\r' || line.source.back() == ' ')) {
            line.source.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

std::vector<InventoryRow> ReadInventory(const std::filesystem::path& path) {
    std::vector<InventoryRow> rows;
    std::ifstream in(path);
    std::string text;
    if (!std::getline(in, text)) {
        return rows;
    }
    std::vector<std::string> columns = SplitTabs(text);
    while (std::getline(in, text)) {
        if (text.empty()) {
            continue;
        }
        std::vector<std::string> cells = SplitTabs(text);
        InventoryRow row;
        for (size_t i = 0; i < columns.size(); ++i) {
            row.fields[columns[i]] = i < cells.size() ? cells[i] : std::string();
        }
        rows.push_back(row);
    }
    return rows;
}

std::optional<PngImage> ReadPng(const std::filesystem::path& path) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        return std::nullopt;
    }
    PngImage out;
    out.width = image.width;
    out.height = image.height;
    out.hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = PNG_FORMAT_RGBA;
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    return out;
}

std::vector<MarkRun> MarkRuns(const PngImage& image) {
    std::vector<MarkRun> runs;
    bool inRun = false;
    for (uint32_t x = 0; x < image.width; ++x) {
        const uint8_t* p = image.Pixel(x, 0);
        bool marked = p[0] == 0 && p[1] == 0 && p[2] == 0 && p[3] != 0;
        if (marked && !inRun) {
            runs.push_back({x, 0});
        }
        if (marked) {
            ++runs.back().width;
        }
        inRun = marked;
    }
    return runs;
}

}  // namespace resources_test
