// The layers of src/ as src/Layers.txt lists them, lowest first: a source may
// include headers of its own layer and of the layers below it, never above; and
// only the platform's UI layer includes Qt's widget headers.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The order of the file is kept, as a layer's index is its rank: 0 is the lowest. Blank lines and
// lines that begin with # are skipped. A list that cannot be opened gives an empty vector, not an
// error, so a caller that needs layers has to check for that.
std::vector<std::string> readLayers(const fs::path &listFile)
{
    std::vector<std::string> layers;
    std::ifstream in(listFile);
    std::string line;
    while (std::getline(in, line)) {
        // On a line of blanks find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole
        // line is erased and then skipped as empty. Cutting \r lets a list with Windows line ends
        // read the same.
        line.erase(line.find_last_not_of(" \t\r") + 1);
        if (!line.empty() && line[0] != '#')
            layers.push_back(line);
    }
    return layers;
}

// The position of the layer that holds a path relative to src/ (the longest
// layer folder that contains it); none for a path outside every layer.
std::optional<size_t> layerOf(const std::vector<std::string> &layers, const std::string &path)
{
    std::optional<size_t> found;
    size_t foundLength = 0;
    for (size_t i = 0; i < layers.size(); ++i) {
        // The slash makes the match end at a folder's name: "base/" holds "base/Texts.h" but not
        // "baseline/Texts.h".
        const std::string prefix = layers[i] + "/";
        // With layers "a" and "a/b", the path "a/b/X.h" matches both, and the longer prefix wins
        // wherever the list puts it.
        if (path.compare(0, prefix.size(), prefix) == 0 && prefix.size() > foundLength) {
            found = i;
            foundLength = prefix.size();
        }
    }
    return found;
}

std::vector<fs::path> sourcesBelow(const fs::path &root)
{
    std::vector<fs::path> files;
    for (const auto &entry : fs::recursive_directory_iterator(root)) {
        const auto ext = entry.path().extension();
        if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp"))
            files.push_back(entry.path());
    }
    // Directory iteration has no set order. Sorting makes the reports come out the same on each
    // run, which the exact comparison of the made-up tree below relies on.
    std::sort(files.begin(), files.end());
    return files;
}

// Every include of a source tree that breaks the layering, one line each:
// "file:line: ..." naming the file and the line that includes.
std::vector<std::string> upwardIncludes(const fs::path &src, const std::vector<std::string> &layers)
{
    std::vector<std::string> faults;
    // The raw string needs its own delimiter because the pattern itself contains )" and would end
    // a plain one there.
    const std::regex quoted(R"re(^\s*#\s*include\s*"([^"]+)")re");
    for (const fs::path &file : sourcesBelow(src)) {
        const std::string name = fs::relative(file, src).generic_string();
        // The entry point at the top of src/ stands above every layer.
        const bool entryPoint = name.find('/') == std::string::npos;
        // Ranks run from 0 to size - 1, so giving the entry point layers.size() lets it include
        // from every layer: no target can be greater.
        const std::optional<size_t> own = entryPoint ? std::optional<size_t>(layers.size()) : layerOf(layers, name);
        // Without a rank there is nothing to compare the file's includes with, so it is reported
        // once and not read.
        if (!own) {
            faults.push_back("src/" + name + ": not in a layer of src/Layers.txt");
            continue;
        }
        std::ifstream in(file);
        std::string line;
        // The count goes up in the loop's header, so lines skipped by continue are still counted
        // and the reported number is the one an editor shows.
        for (int number = 1; std::getline(in, line); ++number) {
            std::smatch match;
            if (!std::regex_search(line, match, quoted))
                continue;
            const std::string included = match[1];
            // The quoted text is looked up as a path from src/. A neighbour included by its bare
            // name, such as "Item.h", therefore counts as being in no layer.
            const std::optional<size_t> target = layerOf(layers, included);
            const std::string where = "src/" + name + ":" + std::to_string(number) + ": ";
            if (!target)
                faults.push_back(where + "includes \"" + included + "\", which is in no layer");
            else if (*target > *own)
                faults.push_back(where + "includes \"" + included + "\" from " + layers[*target] + ", above "
                                 + (entryPoint ? std::string("the entry point") : layers[*own]));
        }
    }
    return faults;
}

// Collects bare file names, the form in which an angled include names a header. If the folder does
// not exist the set is empty, and the test that uses it asserts that QWidget is there so as not to
// pass with nothing to look for.
std::set<std::string> widgetHeaders()
{
    std::set<std::string> names;
    const fs::path dir(SHADEBOX_QT_WIDGETS_INCLUDE_DIR);
    if (fs::is_directory(dir))
        for (const auto &entry : fs::directory_iterator(dir))
            names.insert(entry.path().filename().string());
    return names;
}

std::string joined(const std::vector<std::string> &lines)
{
    std::string text;
    for (const std::string &line : lines)
        text += line + "\n";
    return text;
}

const fs::path kSource(SHADEBOX_SOURCE_DIR);

void write(const fs::path &file, const std::string &text)
{
    fs::create_directories(file.parent_path());
    // The stream is a temporary, closed and flushed at the end of this statement, so the text is
    // on disk before the tree is read.
    std::ofstream(file) << text;
}

}   // namespace

TEST(Layers, EveryIncludePointsDownTheLayers)
{
    const auto layers = readLayers(kSource / "Layers.txt");
    ASSERT_FALSE(layers.empty());
    const auto faults = upwardIncludes(kSource, layers);
    EXPECT_TRUE(faults.empty()) << joined(faults);
}

TEST(Layers, AnUpwardIncludeIsNamedWithItsFileAndLine)
{
    const fs::path root = fs::path(testing::TempDir()) / "layers-tree";
    // Files left by a run that was cut short would add lines to the report.
    fs::remove_all(root);
    const std::vector<std::string> layers{"platform/core", "base", "folders", "app"};
    write(root / "platform/core/Value.h", "#pragma once\n");
    write(root / "base/Texts.h", "#pragma once\n#include \"platform/core/Value.h\"\n");
    // The one upward include: "folders" has rank 2 and "app" rank 3. The empty line before it
    // checks that the number reported is 3, not 2.
    write(root / "folders/Item.cpp", "#include \"base/Texts.h\"\n\n#include \"app/App.h\"\n");
    // No folders/Item.h is written. Only the text of an include is judged, and the header it names
    // is never opened.
    write(root / "app/App.h", "#pragma once\n#include \"folders/Item.h\"\n");
    // The entry point has rank 4 here, above "app" at 3, so this include must not be reported.
    write(root / "main.cpp", "#include \"app/App.h\"\n");
    write(root / "stray/Odd.h", "#pragma once\n");
    write(root / "app/Wiring.cpp", "#include \"nowhere/Thing.h\"\n");

    const auto faults = upwardIncludes(root, layers);
    EXPECT_EQ(faults,
              (std::vector<std::string>{
                  "src/app/Wiring.cpp:1: includes \"nowhere/Thing.h\", which is in no layer",
                  "src/folders/Item.cpp:3: includes \"app/App.h\" from app, above folders",
                  "src/stray/Odd.h: not in a layer of src/Layers.txt",
              }));
    fs::remove_all(root);
}

TEST(Layers, EverySourceIsListedInItsLayer)
{
    const auto layers = readLayers(kSource / "Layers.txt");
    // Matches a source that stands alone on an indented line. A name on the same line as a CMake
    // command is not seen and would be reported as missing.
    const std::regex entry(R"re(^\s+([A-Za-z0-9_/.]+\.(?:h|cpp))\s*$)re");
    std::vector<std::string> faults;
    for (size_t i = 0; i < layers.size(); ++i) {
        const fs::path folder = kSource / layers[i];
        if (!fs::exists(folder / "CMakeLists.txt"))
            continue;
        std::set<std::string> listed;
        std::ifstream in(folder / "CMakeLists.txt");
        std::string line;
        while (std::getline(in, line)) {
            std::smatch match;
            if (std::regex_match(line, match, entry))
                listed.insert(match[1]);
        }
        for (const fs::path &file : sourcesBelow(folder)) {
            // Relative to the layer's folder and with forward slashes, so that it can be compared
            // with the names in the CMake list.
            const std::string name = fs::relative(file, folder).generic_string();
            // A layer inside this one's folder lists its own sources.
            if (layerOf(layers, layers[i] + "/" + name) == i && !listed.count(name))
                faults.push_back("src/" + layers[i] + "/" + name + ": missing from its CMakeLists.txt");
        }
    }
    EXPECT_TRUE(faults.empty()) << joined(faults);
}

TEST(Layers, OnlyThePlatformUiIncludesWidgetHeaders)
{
    const std::set<std::string> widgets = widgetHeaders();
    ASSERT_TRUE(widgets.count("QWidget")) << "no widget headers in " << SHADEBOX_QT_WIDGETS_INCLUDE_DIR;
    // Takes both <QWidget> and <QtWidgets/QWidget> and captures "QWidget". A header under another
    // folder, such as <QtCore/QString>, does not match, as the name may hold no slash.
    const std::regex angled(R"re(^\s*#\s*include\s*<(?:QtWidgets/)?([^>/]+)>)re");
    std::vector<std::string> faults;
    for (const fs::path &file : sourcesBelow(kSource)) {
        const std::string name = fs::relative(file, kSource).generic_string();
        // Searching backwards from position 0 can only match at the start, so this tests for a
        // prefix.
        if (name.rfind("platform/ui/", 0) == 0)
            continue;
        std::ifstream in(file);
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            std::smatch match;
            if (std::regex_search(line, match, angled) && widgets.count(match[1]))
                faults.push_back("src/" + name + ":" + std::to_string(number) + ": includes <" + std::string(match[1])
                                 + ">");
        }
    }
    EXPECT_TRUE(faults.empty()) << joined(faults);
}
