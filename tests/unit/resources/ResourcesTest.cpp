#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ResourceFiles.h"
#include "unit/common/support/Contrast.h"

namespace resources_test {
namespace {

const std::filesystem::path kResources = RESOURCES_DIR;

struct ProgramCase {
    const char* name;
    int dialogId;
    int dialogWidth;
    int dialogHeight;
};

std::ostream& operator<<(std::ostream& out, const ProgramCase& c) {
    return out << c.name;
}

const ProgramCase kPrograms[] = {
    {"peoplebook", 183, 200, 205},
    {"callwarden", 130, 186, 95},
    {"ringrules", 134, 200, 205},
    {"zonefinder", 130, 186, 95},
};

std::string Upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
    return s;
}

class ProgramResources : public ::testing::TestWithParam<ProgramCase> {
  protected:
    void SetUp() override {
        root_ = kResources / GetParam().name;
        manifest_ = ReadManifest(root_ / "resources.manifest");
        for (const InventoryRow& row : ReadInventory(kResources / "inventory.tsv")) {
            if (row["program"] == GetParam().name) {
                inventory_.push_back(row);
                if (Upper(row["type"]) == "GIF") {
                    images_.push_back(row);
                }
            }
        }
        ASSERT_FALSE(manifest_.empty()) << root_ / "resources.manifest";
        ASSERT_FALSE(images_.empty()) << "no images in the inventory for " << GetParam().name;
    }

    std::map<int, const ManifestLine*> GifLines() const {
        std::map<int, const ManifestLine*> out;
        for (const ManifestLine& line : manifest_) {
            if (Upper(line.type) == "GIF") {
                out[std::stoi(line.name)] = &line;
            }
        }
        return out;
    }

    std::filesystem::path root_;
    std::vector<ManifestLine> manifest_;
    std::vector<InventoryRow> inventory_;  // every resource of the program
    std::vector<InventoryRow> images_;     // its "GIF" resources
};

TEST_P(ProgramResources, ManifestDeclaresEveryInventoryResource) {
    std::map<std::pair<std::string, std::string>, const ManifestLine*> declared;
    for (const ManifestLine& line : manifest_) {
        declared[{Upper(line.type), Upper(line.name)}] = &line;
    }
    for (const InventoryRow& row : inventory_) {
        std::string type = Upper(row["type"]);
        auto it = declared.find({type, Upper(row["id"])});
        ASSERT_NE(it, declared.end()) << type << " " << row["id"] << " is missing from the manifest";
        if (type == "GIF") {
            EXPECT_EQ(it->second->source, row["file"]) << "GIF " << row["id"];
        } else if (type == "STRING") {
            EXPECT_EQ(it->second->source, row["description"]) << "STRING " << row["id"];
        }
    }
    std::set<int> listed;
    for (const InventoryRow& row : images_) {
        listed.insert(row.Int("id"));
    }
    for (const auto& [id, line] : GifLines()) {
        EXPECT_TRUE(listed.count(id))
            << "manifest line " << line->lineNumber << ": GIF " << id << " is not in the inventory";
    }
}

TEST_P(ProgramResources, NoResourceIsDeclaredTwice) {
    std::map<std::pair<std::string, std::string>, int> seen;
    for (const ManifestLine& line : manifest_) {
        auto key = std::make_pair(Upper(line.type), Upper(line.name));
        auto [it, fresh] = seen.emplace(key, line.lineNumber);
        EXPECT_TRUE(fresh) << line.type << " " << line.name << " on lines " << it->second << " and "
                           << line.lineNumber;
    }
    std::set<std::pair<std::string, std::string>> listed;
    for (const InventoryRow& row : inventory_) {
        EXPECT_TRUE(listed.insert({Upper(row["type"]), Upper(row["id"])}).second)
            << "inventory lists " << row["type"] << " " << row["id"] << " twice";
    }
}

TEST_P(ProgramResources, CarriesItsEmptyDialogTemplateAndTheHiResMarker) {
    const ProgramCase& p = GetParam();
    const ManifestLine* dialog = nullptr;
    const ManifestLine* marker = nullptr;
    for (const ManifestLine& line : manifest_) {
        if (Upper(line.type) == "DIALOG" && line.name == std::to_string(p.dialogId)) {
            dialog = &line;
        }
        if (Upper(line.type) == "CEUX" && Upper(line.name) == "HI_RES_AWARE") {
            marker = &line;
        }
    }
    ASSERT_NE(dialog, nullptr) << "no DIALOG " << p.dialogId;
    EXPECT_NE(dialog->source.find("style=0x80080048"), std::string::npos) << dialog->source;
    std::string size = "cx=" + std::to_string(p.dialogWidth) + " cy=" + std::to_string(p.dialogHeight);
    EXPECT_NE(dialog->source.find(size), std::string::npos) << dialog->source;
    EXPECT_NE(dialog->source.find("font=\"MS Shell Dlg\" size=8"), std::string::npos) << dialog->source;
    ASSERT_NE(marker, nullptr) << "no CEUX HI_RES_AWARE";
    EXPECT_EQ(marker->source, "hex:0100");
}

TEST_P(ProgramResources, EveryImageIsACompletePngOfItsInventorySize) {
    for (const InventoryRow& row : images_) {
        SCOPED_TRACE(row["file"]);
        std::optional<PngImage> png = ReadPng(root_ / row["file"]);
        ASSERT_TRUE(png.has_value()) << "missing or undecodable";
        EXPECT_EQ(png->width, uint32_t(row.Int("width")));
        EXPECT_EQ(png->height, uint32_t(row.Int("height")));
    }
}

// Strips are cut by the programs at width / frames; square strips take the frame size from the height.
TEST_P(ProgramResources, FramesDivideTheirStrips) {
    for (const InventoryRow& row : images_) {
        SCOPED_TRACE(row["file"]);
        int frames = row.Int("frames");
        ASSERT_GE(frames, 1);
        if (row["kind"] == "strip") {
            EXPECT_EQ(row.Int("width"), frames * row.Int("height"));
        } else if (row["kind"] == "frame-row") {
            EXPECT_EQ(row.Int("width") % frames, 0);
        } else if (row["kind"] != "font") {
            EXPECT_EQ(frames, 1);
        }
    }
}

// Cut by halves, an image needs at least one pixel of corner beside its centre line.
TEST_P(ProgramResources, NineGridsAreLargeEnoughToCutByHalves) {
    for (const InventoryRow& row : images_) {
        if (row["kind"] == "nine-grid" || row["kind"] == "mask") {
            EXPECT_GE(row.Int("width"), 3) << row["file"];
            EXPECT_GE(row.Int("height"), 3) << row["file"];
        }
    }
}

// The chrome's skin is rendered over the whole screen: its centre pixel, which fills the middle, must be
// fully transparent, its corner opaque.
TEST_P(ProgramResources, ChromeSkinHasATransparentCentreAndAnOpaqueFrame) {
    int skins = 0;
    for (const InventoryRow& row : images_) {
        if (row["user"] != "CVekChrome") {
            continue;
        }
        SCOPED_TRACE(row["file"]);
        ++skins;
        std::optional<PngImage> png = ReadPng(root_ / row["file"]);
        ASSERT_TRUE(png.has_value());
        EXPECT_EQ(png->Pixel((png->width - 1) / 2, (png->height - 1) / 2)[3], 0);
        EXPECT_EQ(png->Pixel(0, 0)[3], 255);
    }
    EXPECT_EQ(skins, 2) << "one skin per resolution";
}

// A mask's green channel becomes alpha: it must be opaque, black at its corners and white at its centre.
TEST_P(ProgramResources, MasksAreOpaqueBlackAndWhite) {
    for (const InventoryRow& row : images_) {
        if (row["kind"] != "mask") {
            continue;
        }
        SCOPED_TRACE(row["file"]);
        std::optional<PngImage> png = ReadPng(root_ / row["file"]);
        ASSERT_TRUE(png.has_value());
        EXPECT_FALSE(png->hasAlpha);
        EXPECT_EQ(png->Pixel(0, 0)[1], 0);
        EXPECT_EQ(png->Pixel(png->width - 1, png->height - 1)[1], 0);
        EXPECT_EQ(png->Pixel(png->width / 2, png->height / 2)[1], 255);
    }
}

// Each colour-scheme row holds the six schemes at both resolutions; its key is scheme 0's normal id, and
// all schemes of one resolution share one size.
TEST_P(ProgramResources, SchemeRowsAreComplete) {
    struct Variant {
        std::set<std::string> resolutions;
    };
    std::map<int, std::map<int, Variant>> rows;
    std::map<std::pair<int, std::string>, std::pair<int, int>> sizes;
    for (const InventoryRow& row : images_) {
        if (row["scheme_key"] == "-") {
            continue;
        }
        int key = row.Int("scheme_key");
        int scheme = row.Int("scheme");
        rows[key][scheme].resolutions.insert(row["resolution"]);
        if (scheme == 0 && row["resolution"] != "hi") {
            EXPECT_EQ(row.Int("id"), key) << "scheme 0 of row " << key;
        }
        auto size = std::make_pair(row.Int("width"), row.Int("height"));
        auto [it, fresh] = sizes.emplace(std::make_pair(key, row["resolution"]), size);
        EXPECT_EQ(it->second, size) << "row " << key << " " << row["file"];
    }
    for (const auto& [key, schemes] : rows) {
        ASSERT_EQ(schemes.size(), 6u) << "row " << key;
        for (const auto& [scheme, variant] : schemes) {
            bool both = variant.resolutions.count("both") == 1;
            bool pair = variant.resolutions.count("lo") == 1 && variant.resolutions.count("hi") == 1;
            EXPECT_TRUE(both != pair) << "row " << key << " scheme " << scheme;
        }
    }
}

// A bitmap-font strip: one mark run per glyph, glyphs kept apart by unmarked columns, the first run at
// column 0 and the last one ending at the last column so that no column is wasted.
TEST_P(ProgramResources, FontStripsMarkEveryGlyph) {
    for (const InventoryRow& row : images_) {
        if (row["kind"] != "font") {
            continue;
        }
        SCOPED_TRACE(row["file"]);
        std::optional<PngImage> png = ReadPng(root_ / row["file"]);
        ASSERT_TRUE(png.has_value());
        std::vector<MarkRun> runs = MarkRuns(*png);
        ASSERT_EQ(runs.size(), size_t(row.Int("frames")));
        EXPECT_GE(runs.size(), size_t('Z' - ' ' + 1)) << "the strip must reach at least 'Z'";
        EXPECT_EQ(runs.front().x, 0u);
        EXPECT_EQ(runs.back().x + runs.back().width, png->width);
        for (uint32_t x = 0; x < png->width; ++x) {
            const uint8_t* p = png->Pixel(x, 0);
            bool marked = p[0] == 0 && p[1] == 0 && p[2] == 0 && p[3] != 0;
            EXPECT_TRUE(marked || p[3] == 0) << "column " << x << " of the mark row is neither mark nor gap";
        }
    }
}

// The name label over a dragged favourite: Peoplebook fills it black, blends the label image over it and
// writes the name in black. Inside its border and away from its round corners, every pixel keeps that
// text at WCAG AA (4.5:1).
TEST(PeoplebookImages, TheDragLabelKeepsItsBlackNameReadable) {
    for (const char* file : {"skins/148-label-background-lo.png", "skins/305-label-background-hi.png"}) {
        SCOPED_TRACE(file);
        std::optional<PngImage> png = ReadPng(kResources / "peoplebook" / file);
        ASSERT_TRUE(png.has_value());
        double worst = 21;
        const uint32_t w = png->width, h = png->height;
        for (uint32_t y = 2; y + 2 < h; ++y) {
            for (uint32_t x = 2; x + 2 < w; ++x) {
                const bool corner = (x < w / 4 || x >= w - w / 4) && (y < h / 4 || y >= h - h / 4);
                if (corner) {
                    continue;
                }
                const uint8_t* p = png->Pixel(x, y);
                auto overBlack = [&](int channel) { return p[channel] * p[3] / 255; };
                worst = std::min(
                    worst, contrast::Ratio(contrast::Luminance(overBlack(0), overBlack(1), overBlack(2)),
                                           contrast::Luminance(0, 0, 0)));
            }
        }
        EXPECT_GE(worst, 4.5);
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramResources, ::testing::ValuesIn(kPrograms),
                         [](const ::testing::TestParamInfo<ProgramCase>& info) { return info.param.name; });

// The string resources that Peoplebook loads by id.
TEST(PeoplebookStrings, EveryStringTheProgramLoadsIsDeclared) {
    const std::map<int, std::string> expected = {
        {3, "Set contact picture"},
        {4, "Take picture of contact"},
        {5, "Set contact ringtone"},
        {109, "Remove contact"},
        {110, "Edit contact"},
        {111, "New contact"},
        {112, "Delete contact"},
        {114, "Lock items"},
        {115, "Favorites"},
        {116, "Contacts"},
        {117, "History"},
        {118, "Exit"},
        {119, "Personal"},
        {120, "Business"},
        {190, "Conversation history"},
        {191, "Options"},
        {193, "Help"},
        {194, "About"},
    };
    std::map<int, std::string> found;
    for (const ManifestLine& line : ReadManifest(kResources / "peoplebook" / "resources.manifest")) {
        if (Upper(line.type) == "STRING") {
            found[std::stoi(line.name)] = line.source;
        }
    }
    for (const auto& [id, text] : expected) {
        auto it = found.find(id);
        ASSERT_NE(it, found.end()) << "STRING " << id;
        EXPECT_EQ(it->second, "\"" + text + "\"") << "STRING " << id;
    }
}

}  // namespace
}  // namespace resources_test
