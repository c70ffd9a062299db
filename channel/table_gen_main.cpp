// channel_table_gen INPUT.tsv OUTPUT.cpp
// channel_table_gen --check-address LABEL ADDRESS_FILE
//
// Turns a channel table file into the C++ source of channel::ChannelTable(). A malformed table
// must stop the build with a message that points at the cell to fix, so errors are printed the
// way a compiler prints them and the exit status is 1.
//
// With --check-address it checks one address given outside the table (the whole content of
// ADDRESS_FILE, named LABEL in the message) by the rule the table's addresses keep, with the
// same exit status. The address comes in a file so that no byte of it has to survive a command
// line.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "channel/address_rules.h"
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

int CheckAddress(const std::string& label, const std::string& addressFile) {
    const auto address = ReadWholeFile(addressFile);
    if (!address) {
        std::cerr << addressFile << ": error: cannot read the address to check\n";
        return 1;
    }
    if (const auto error = channel::LoneAddressError(label, *address)) {
        std::cerr << *error << '\n';
        return 1;
    }
    return 0;
}

int GenerateTable(const std::string& inputName, const std::filesystem::path& outputPath) {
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

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (argc == 4 && mode == "--check-address") return CheckAddress(argv[2], argv[3]);
    if (argc == 3 && !mode.starts_with("--")) return GenerateTable(argv[1], argv[2]);
    std::cerr << "usage: channel_table_gen INPUT.tsv OUTPUT.cpp\n"
                 "       channel_table_gen --check-address LABEL ADDRESS_FILE\n";
    return 2;
}
