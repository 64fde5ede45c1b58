#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace dialcodes_test {
namespace {

const std::filesystem::path kResources = RESOURCES_DIR;
const std::filesystem::path kZonefinderTable = kResources / "zonefinder" / "data" / "zonefinders.csv";
const std::filesystem::path kCallwardenTable = kResources / "callwarden" / "data" / "zonefinders.csv";

constexpr size_t kFieldCount = 15;
constexpr size_t kMaxLineLength = 255;

enum Column {
    kCountryCode,
    kAreaNumber,
    kExitCode,
    kTrunkCode,
    kCountry,
    kRegion,
    kUtcOffset,
    kGlobeFrame,
    kMapX,
    kMapY,
    kCapital,
    kCurrency,
    kLanguage,
    kPopulation,
    kPopulationYear,
};

std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Splits at commas outside double quotes; a quoted field is taken without its quotes. Returns nothing
// when a quote opens inside a field or is never closed, which a reader would take differently.
std::optional<std::vector<std::string>> SplitFields(const std::string& line) {
    std::vector<std::string> fields;
    size_t pos = 0;
    while (true) {
        std::string field;
        if (pos < line.size() && line[pos] == '"') {
            size_t close = line.find('"', pos + 1);
            if (close == std::string::npos) {
                return std::nullopt;
            }
            field = line.substr(pos + 1, close - pos - 1);
            pos = close + 1;
            if (pos < line.size() && line[pos] != ',') {
                return std::nullopt;
            }
        } else {
            size_t comma = line.find(',', pos);
            field = line.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
            if (field.find('"') != std::string::npos) {
                return std::nullopt;
            }
            pos = comma == std::string::npos ? line.size() : comma;
        }
        fields.push_back(field);
        if (pos >= line.size()) {
            return fields;
        }
        ++pos;  // the comma
    }
}

// Strictly decimal: an optional minus and digits. Empty fields are the table's "no value".
std::optional<long> Number(const std::string& text) {
    if (text.empty()) {
        return std::nullopt;
    }
    size_t start = text[0] == '-' ? 1 : 0;
    if (start == text.size() || text.find_first_not_of("0123456789", start) != std::string::npos) {
        return std::nullopt;
    }
    return std::strtol(text.c_str(), nullptr, 10);
}

struct Row {
    int line = 0;
    std::vector<std::string> fields;

    const std::string& operator[](Column c) const { return fields[c]; }
    long Num(Column c) const { return Number(fields[c]).value_or(0); }
    bool IsArea() const { return Num(kCountryCode) == 1 && Num(kAreaNumber) != 0; }
    bool IsWholeNorthAmerica() const { return Num(kCountryCode) == 1 && Num(kAreaNumber) == 0; }
    bool IsCountry() const { return Num(kCountryCode) != 1; }
};

class DialCodesTable : public ::testing::Test {
  protected:
    // Each suite of this fixture reads the table again (the spot checks are one of their own).
    static void SetUpTestSuite() {
        bytes_ = ReadBytes(kZonefinderTable);
        lines_.clear();
        rows_.clear();
        int number = 0;
        for (size_t start = 0; start < bytes_.size();) {
            size_t end = bytes_.find("\r\n", start);
            if (end == std::string::npos) {
                end = bytes_.size();
            }
            lines_.push_back(bytes_.substr(start, end - start));
            start = end + 2;
        }
        for (const std::string& text : lines_) {
            ++number;
            if (auto fields = SplitFields(text); fields && fields->size() == kFieldCount) {
                rows_.push_back(Row{number, *fields});
            }
        }
    }

    static const Row* Find(long countryCode, long areaNumber) {
        for (const Row& row : rows_) {
            if (row.Num(kCountryCode) == countryCode && row.Num(kAreaNumber) == areaNumber) {
                return &row;
            }
        }
        return nullptr;
    }

    static std::string bytes_;
    static std::vector<std::string> lines_;
    static std::vector<Row> rows_;
};

std::string DialCodesTable::bytes_;
std::vector<std::string> DialCodesTable::lines_;
std::vector<Row> DialCodesTable::rows_;

TEST_F(DialCodesTable, BothProgramsShipTheSameFile) {
    ASSERT_FALSE(bytes_.empty()) << kZonefinderTable;
    EXPECT_EQ(bytes_, ReadBytes(kCallwardenTable));
}

TEST_F(DialCodesTable, LinesAreShortWindows1252TextEndedByCrLf) {
    ASSERT_GE(bytes_.size(), 2u);
    EXPECT_EQ(bytes_.substr(bytes_.size() - 2), "\r\n");
    for (size_t i = 0; i < lines_.size(); ++i) {
        const std::string& line = lines_[i];
        SCOPED_TRACE("line " + std::to_string(i + 1) + ": " + line);
        EXPECT_FALSE(line.empty());
        EXPECT_LE(line.size(), kMaxLineLength);
        EXPECT_EQ(line.find_first_of("\r\n\t"), std::string::npos);
        // Trimmed by the reader, so they would change the first or last field.
        EXPECT_NE(line.front(), ' ');
        EXPECT_NE(line.back(), ' ');
        for (unsigned char c : line) {
            // Control characters and the five bytes Windows-1252 leaves undefined.
            bool undefined = c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
            EXPECT_TRUE(c >= 0x20 && c != 0x7F && !undefined) << "byte " << int(c);
        }
    }
}

TEST_F(DialCodesTable, EveryLineHasFifteenFields) {
    ASSERT_FALSE(lines_.empty());
    for (size_t i = 0; i < lines_.size(); ++i) {
        SCOPED_TRACE("line " + std::to_string(i + 1) + ": " + lines_[i]);
        auto fields = SplitFields(lines_[i]);
        ASSERT_TRUE(fields.has_value()) << "unbalanced or stray quote";
        EXPECT_EQ(fields->size(), kFieldCount);
    }
    EXPECT_EQ(rows_.size(), lines_.size());
    // The reader takes the last field up to the end of the line, quotes and all.
    for (const Row& row : rows_) {
        EXPECT_EQ(row.fields.back().find(','), std::string::npos) << "line " << row.line;
    }
}

TEST_F(DialCodesTable, LineCountsByKind) {
    int whole = 0, areas = 0, dialledThroughOne = 0, countries = 0;
    for (const Row& row : rows_) {
        whole += row.IsWholeNorthAmerica();
        areas += row.IsArea();
        dialledThroughOne += row.IsArea() && row[kRegion].empty();
        countries += row.IsCountry();
    }
    // Regenerating the table from newer sources changes these; update them with it.
    EXPECT_EQ(whole, 1);
    EXPECT_EQ(areas, 441);
    EXPECT_EQ(dialledThroughOne, 27);
    EXPECT_EQ(countries, 205);
    EXPECT_EQ(size_t(whole + areas + countries), lines_.size());
    ASSERT_FALSE(rows_.empty());
    EXPECT_TRUE(rows_.front().IsWholeNorthAmerica()) << "the line for code 1 as a whole comes first";
}

TEST_F(DialCodesTable, CodesAreUniqueWhereTheyMustBe) {
    std::set<long> areaCodes, countryCodes;
    // Areas with an empty region also enter the country list as 1000 + area code.
    std::set<long> countryList;
    for (const Row& row : rows_) {
        SCOPED_TRACE("line " + std::to_string(row.line));
        if (row.IsArea()) {
            EXPECT_TRUE(areaCodes.insert(row.Num(kAreaNumber)).second) << "area code repeated";
            EXPECT_GE(row.Num(kAreaNumber), 200);
            EXPECT_LE(row.Num(kAreaNumber), 999);
            if (row[kRegion].empty()) {
                EXPECT_TRUE(countryList.insert(1000 + row.Num(kAreaNumber)).second);
            }
        } else if (row.IsCountry()) {
            EXPECT_TRUE(countryCodes.insert(row.Num(kCountryCode)).second) << "country code repeated";
            EXPECT_TRUE(countryList.insert(row.Num(kCountryCode)).second);
            EXPECT_TRUE(row[kAreaNumber].empty());
            EXPECT_GE(row.Num(kCountryCode), 7);
            EXPECT_LE(row.Num(kCountryCode), 999);
        }
    }
}

TEST_F(DialCodesTable, NumbersAreDecimalAndInRange) {
    const Column numeric[] = {kCountryCode, kAreaNumber, kUtcOffset,  kGlobeFrame,
                              kMapX,        kMapY,       kPopulation, kPopulationYear};
    for (const Row& row : rows_) {
        SCOPED_TRACE("line " + std::to_string(row.line) + ": " + lines_[row.line - 1]);
        for (Column c : numeric) {
            EXPECT_TRUE(row[c].empty() || Number(row[c]).has_value()) << "column " << c;
        }
        EXPECT_TRUE(Number(row[kCountryCode]).has_value());
        ASSERT_TRUE(Number(row[kUtcOffset]).has_value());
        EXPECT_GE(row.Num(kUtcOffset), -12);
        EXPECT_LE(row.Num(kUtcOffset), 14);
        EXPECT_GE(row.Num(kGlobeFrame), 0);
        EXPECT_LE(row.Num(kGlobeFrame), 30);
        // A position of 0 would hide the marker; every place on the globe's disc is within 5..95.
        for (Column c : {kMapX, kMapY}) {
            ASSERT_TRUE(Number(row[c]).has_value()) << "column " << c;
            EXPECT_GT(row.Num(c), 0);
            EXPECT_LE(row.Num(c), 100);
        }
        long dx = row.Num(kMapX) - 50, dy = row.Num(kMapY) - 50;
        EXPECT_LE(dx * dx + dy * dy, 46 * 46) << "outside the globe's disc";
        EXPECT_GE(row.Num(kPopulation), 0);
        EXPECT_EQ(row[kPopulation].empty(), row[kPopulationYear].empty());
        if (!row[kPopulationYear].empty()) {
            EXPECT_GE(row.Num(kPopulationYear), 2000);
            EXPECT_LE(row.Num(kPopulationYear), 2100);
        }
    }
}

TEST_F(DialCodesTable, TextsArePresentWhereEveryPlaceHasThem) {
    for (const Row& row : rows_) {
        SCOPED_TRACE("line " + std::to_string(row.line) + ": " + lines_[row.line - 1]);
        EXPECT_FALSE(row[kCountry].empty());
        EXPECT_FALSE(row[kExitCode].empty());
        EXPECT_EQ(row[kExitCode].find_first_not_of("0123456789"), std::string::npos);
        EXPECT_EQ(row[kTrunkCode].find_first_not_of("0123456789"), std::string::npos);
        if (row.IsArea()) {
            bool ownRegion = row[kCountry] == "United States" || row[kCountry] == "Canada";
            // The countries dialled through code 1 are named by their country alone.
            EXPECT_EQ(ownRegion, !row[kRegion].empty());
            EXPECT_EQ(ownRegion, row[kCapital].empty());
        } else {
            EXPECT_TRUE(row[kRegion].empty());
        }
        if (row.IsCountry()) {
            // The capital may be missing: Macao has none.
            EXPECT_FALSE(row[kCurrency].empty());
            EXPECT_FALSE(row[kLanguage].empty());
        }
    }
}

// The globe turns by 360 / 31 degrees a frame, eastward places on lower frames: a frame's middle lies at
// -frame x 360 / 31 degrees. A place's UTC offset keeps within a few hours of its longitude / 15, so the
// frame a row shows must agree with its offset (a wrong longitude puts Alaska over Greenland).
TEST_F(DialCodesTable, EveryGlobeFrameAgreesWithItsUtcOffset) {
    for (const Row& row : rows_) {
        SCOPED_TRACE("line " + std::to_string(row.line) + ": " + lines_[row.line - 1]);
        const double longitude = -row.Num(kGlobeFrame) * 360.0 / 31.0;
        double hours = std::fmod(row.Num(kUtcOffset) - longitude / 15.0 + 36.0, 24.0) - 12.0;
        // The tolerance of the generator, and half a frame for where in its frame a place lies.
        EXPECT_LE(std::fabs(hours), 3.5 + 12.0 / 31.0);
    }
}

// Languages are named as languages, and exit codes are ones the country dials.
TEST_F(DialCodesTable, LanguagesAndExitCodesAreTheRightKind) {
    const struct {
        long countryCode;
        const char* exitCode;
        const char* language;
    } cases[] = {{65, "001", "English/Malay/Tamil/Chinese"},
                 {252, "00", "Somali/Arabic"},
                 {250, "00", "Kinyarwanda/English/French"},
                 {297, "00", "Dutch/Papiamento"},
                 {599, "00", "Dutch/Papiamento/English"}};
    for (const auto& c : cases) {
        const Row* row = Find(c.countryCode, 0);
        ASSERT_NE(row, nullptr) << c.countryCode;
        EXPECT_EQ((*row)[kExitCode], c.exitCode) << c.countryCode;
        EXPECT_EQ((*row)[kLanguage], c.language) << c.countryCode;
    }
    for (const Row& row : rows_) {
        for (const char* wrong : {"Panjabi", "Somalia", "Rwandi"}) {
            EXPECT_EQ(row[kLanguage].find(wrong), std::string::npos) << lines_[row.line - 1];
        }
    }
}

struct SpotCheck {
    long countryCode;
    long areaNumber;
    const char* exitCode;
    const char* trunkCode;
    const char* country;
    const char* region;
    long utcOffset;
    const char* capital;
    long globeFrame;  // -1: not checked
    long mapX;
    long mapY;
};

std::ostream& operator<<(std::ostream& out, const SpotCheck& c) {
    return out << c.countryCode << "/" << c.areaNumber;
}

class DialCodesSpotCheck : public DialCodesTable, public ::testing::WithParamInterface<SpotCheck> {};

TEST_P(DialCodesSpotCheck, LineHoldsTheKnownFacts) {
    const SpotCheck& want = GetParam();
    const Row* row = Find(want.countryCode, want.areaNumber);
    ASSERT_NE(row, nullptr);
    SCOPED_TRACE(lines_[row->line - 1]);
    EXPECT_EQ((*row)[kExitCode], want.exitCode);
    EXPECT_EQ((*row)[kTrunkCode], want.trunkCode);
    EXPECT_EQ((*row)[kCountry], want.country);
    EXPECT_EQ((*row)[kRegion], want.region);
    EXPECT_EQ(row->Num(kUtcOffset), want.utcOffset);
    EXPECT_EQ((*row)[kCapital], want.capital);
    if (want.globeFrame >= 0) {
        EXPECT_EQ(row->Num(kGlobeFrame), want.globeFrame);
        EXPECT_EQ(row->Num(kMapX), want.mapX);
        EXPECT_EQ(row->Num(kMapY), want.mapY);
    }
}

INSTANTIATE_TEST_SUITE_P(
    KnownPlaces, DialCodesSpotCheck,
    ::testing::Values(SpotCheck{1, 0, "011", "1", "North America", "", -5, "Washington D.C.", -1, 0, 0},
                      SpotCheck{1, 212, "011", "1", "United States", "New York", -5, "", 6, 47, 30},
                      // Seattle, where the globe's own placement is documented: frame 11 at (53, 26).
                      SpotCheck{1, 206, "011", "1", "United States", "Washington", -8, "", 11, 53, 26},
                      SpotCheck{1, 416, "011", "1", "Canada", "Ontario", -5, "", -1, 0, 0},
                      SpotCheck{1, 808, "011", "1", "United States", "Hawaii", -10, "", -1, 0, 0},
                      // Anchorage, on the frame beyond Seattle's.
                      SpotCheck{1, 907, "011", "1", "United States", "Alaska", -9, "", 13, 50, 18},
                      SpotCheck{1, 242, "011", "1", "Bahamas", "", -5, "Nassau", -1, 0, 0},
                      SpotCheck{1, 787, "011", "1", "Puerto Rico", "", -4, "San Juan", -1, 0, 0},
                      SpotCheck{44, 0, "00", "0", "United Kingdom", "", 0, "London", 0, 50, 23},
                      SpotCheck{49, 0, "00", "0", "Germany", "", 1, "Berlin", -1, 0, 0},
                      SpotCheck{7, 0, "810", "8", "Russia", "", 3, "Moscow", -1, 0, 0},
                      SpotCheck{81, 0, "010", "0", "Japan", "", 9, "Tokyo", -1, 0, 0},
                      SpotCheck{61, 0, "0011", "0", "Australia", "", 10, "Canberra", 18, 50, 84},
                      SpotCheck{242, 0, "00", "", "Republic of the Congo", "", 1, "Brazzaville", -1, 0, 0}));

}  // namespace
}  // namespace dialcodes_test
