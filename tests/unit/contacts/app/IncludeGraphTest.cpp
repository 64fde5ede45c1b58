// Peoplebook's include graph: a header and the files that implement it are one part, and no part reaches
// itself again through what it includes; below app/ nothing includes the main window's folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kRoot = fs::weakly_canonical(fs::path(TEST_DATA_DIR) / ".." / "..");

// The folders the build searches for Peoplebook's headers, in their order.
std::vector<fs::path> IncludeDirs() {
    std::vector<fs::path> dirs;
    std::ifstream in(CONTACTS_INCLUDE_DIRS_FILE);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) {
            dirs.emplace_back(line);
        }
    }
    return dirs;
}

// The file an include line names, as the compiler finds it: a quoted name first beside the including
// file, then, as an angle-bracket name, in the include folders. Empty when the line includes nothing
// or nothing is found.
fs::path Resolve(const std::string& line, const fs::path& includer, const std::vector<fs::path>& dirs) {
    size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line[at] != '#') {
        return {};
    }
    at = line.find_first_not_of(" \t", at + 1);
    const std::string directive = "include";
    if (at == std::string::npos || line.compare(at, directive.size(), directive) != 0) {
        return {};
    }
    at = line.find_first_not_of(" \t", at + directive.size());
    if (at == std::string::npos || (line[at] != '"' && line[at] != '<')) {
        return {};
    }
    const char close = line[at] == '"' ? '"' : '>';
    const size_t end = line.find(close, at + 1);
    if (end == std::string::npos) {
        return {};
    }
    const std::string name = line.substr(at + 1, end - at - 1);
    std::vector<fs::path> places;
    if (close == '"') {
        places.push_back(includer.parent_path());
    }
    places.insert(places.end(), dirs.begin(), dirs.end());
    for (const fs::path& place : places) {
        const fs::path candidate = place / name;
        if (fs::is_regular_file(candidate)) {
            return fs::weakly_canonical(candidate);
        }
    }
    return {};
}

// Every source file under contacts/, by its path from the root ("contacts/app/ContactsWindow.h"), with the
// files under contacts/ that it includes, however it names them.
std::map<std::string, std::vector<std::string>> ReadIncludes() {
    std::map<std::string, std::vector<std::string>> includes;
    const std::vector<fs::path> dirs = IncludeDirs();
    const fs::path contacts = kRoot / "contacts";
    for (const auto& entry : fs::recursive_directory_iterator(contacts)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) {
            continue;
        }
        std::vector<std::string>& list = includes[fs::relative(entry.path(), kRoot).generic_string()];
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);) {
            const fs::path found = Resolve(line, entry.path(), dirs);
            const fs::path inContacts = found.lexically_relative(contacts);
            if (!found.empty() && !inContacts.empty() && *inContacts.begin() != "..") {
                list.push_back(fs::relative(found, kRoot).generic_string());
            }
        }
    }
    return includes;
}

std::string Stem(const std::string& path) {
    return path.substr(0, path.rfind('.'));
}

// The part a file belongs to: its header's, or for a file split off a class (HistoryPanePaint.cpp) the
// header it includes whose name shares the longest start with its own.
std::string PartOf(const std::string& path, const std::map<std::string, std::vector<std::string>>& includes) {
    const std::string stem = Stem(path);
    if (path.ends_with(".h") || includes.count(stem + ".h") != 0) {
        return stem;
    }
    const std::string name = fs::path(stem).filename().string();
    std::string best = stem;
    size_t bestShared = 0;
    for (const std::string& header : includes.at(path)) {
        const std::string other = fs::path(Stem(header)).filename().string();
        size_t shared = 0;
        while (shared < name.size() && shared < other.size() && name[shared] == other[shared]) {
            ++shared;
        }
        if (shared > bestShared) {
            bestShared = shared;
            best = Stem(header);
        }
    }
    return best;
}

TEST(IncludeGraphTest, NoPartOfPeoplebookIncludesItselfThroughOthers) {
    ASSERT_FALSE(IncludeDirs().empty()) << "no include folders in " << CONTACTS_INCLUDE_DIRS_FILE;
    const auto includes = ReadIncludes();
    ASSERT_GT(includes.count("contacts/app/ContactsWindow.h"), 0u) << "the sources are not at " << kRoot;
    ASSERT_FALSE(includes.at("contacts/app/ContactsWindow.cpp").empty()) << "no include was resolved";
    std::map<std::string, std::set<std::string>> graph;
    for (const auto& [file, headers] : includes) {
        const std::string from = PartOf(file, includes);
        graph[from];
        for (const std::string& header : headers) {
            const std::string to = includes.count(header) != 0 ? PartOf(header, includes) : Stem(header);
            if (to != from) {
                graph[from].insert(to);
            }
        }
    }
    // Depth first; a part met again while it is still open closes a circle.
    std::map<std::string, int> state;  // 0 unseen, 1 open, 2 done
    std::vector<std::string> path;
    std::string circle;
    std::function<void(const std::string&)> visit = [&](const std::string& part) {
        state[part] = 1;
        path.push_back(part);
        for (const std::string& next : graph[part]) {
            if (!circle.empty()) {
                break;
            }
            if (state[next] == 1) {
                for (auto it = std::find(path.begin(), path.end(), next); it != path.end(); ++it) {
                    circle += *it + " -> ";
                }
                circle += next;
            } else if (state[next] == 0) {
                visit(next);
            }
        }
        path.pop_back();
        state[part] = 2;
    };
    for (const auto& [part, edges] : graph) {
        if (state[part] == 0 && circle.empty()) {
            visit(part);
        }
    }
    EXPECT_EQ(circle, "");
}

TEST(IncludeGraphTest, NothingBelowTheMainWindowIncludesItsFolder) {
    for (const auto& [file, headers] : ReadIncludes()) {
        if (file.starts_with("contacts/app/")) {
            continue;
        }
        for (const std::string& header : headers) {
            EXPECT_FALSE(header.starts_with("contacts/app/")) << file << " includes " << header;
        }
    }
}

}  // namespace
