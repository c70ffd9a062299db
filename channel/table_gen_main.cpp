// channel_table_gen INPUT.tsv OUTPUT.cpp
//
// Turns a channel table file into the C++ source of channel::ChannelTable(). A malformed table
// must stop the build with a message that points at the cell to fix, so errors are printed the
// way a compiler prints them and the exit status is 1.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "channel/table_parser.h"
#include "channel/table_source_writer.h"

namespace {

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return std::nullopt;
    return content;
}

// Rewriting an unchanged file would bump its time stamp and recompile the table on every build.
// Writing beside the target and renaming keeps an interrupted run from leaving half a file.
bool WriteIfChanged(const std::filesystem::path& path, const std::string& content) {
    if (ReadWholeFile(path) == content) return true;
    std::error_code error;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << content;
        out.close();
        if (!out) return false;
    }
    std::filesystem::rename(temporary, path, error);
    return !error;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: channel_table_gen INPUT.tsv OUTPUT.cpp\n";
        return 2;
    }
    const std::string inputName = argv[1];
    const std::filesystem::path outputPath = argv[2];

    const auto text = ReadWholeFile(inputName);
    if (!text) {
        std::cerr << inputName << ": error: cannot read the channel table\n";
        return 1;
    }
    channel::TableParseResult parsed = channel::ParseChannelTable(*text, inputName);
    if (!parsed.ok()) {
        std::cerr << channel::FormatTableError(*parsed.error) << '\n';
        return 1;
    }
    const std::string source = channel::ChannelTableSource(
        std::move(parsed.rows), std::filesystem::path(inputName).filename().string());
    if (!WriteIfChanged(outputPath, source)) {
        std::cerr << outputPath.string() << ": error: cannot write the generated table\n";
        return 1;
    }
    return 0;
}
