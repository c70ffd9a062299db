// channel_table_gen INPUT.tsv OUTPUT.cpp
// channel_table_gen --check-address LABEL ADDRESS_FILE
// channel_table_gen --list-channels INPUT.tsv [CHANNEL...]
//
// Turns a channel table file into the C++ source of channel::ChannelTable(). A malformed table
// must stop the build with a message that points at the cell to fix, so errors are printed the
// way a compiler prints them and the exit status is 1.
//
// With --check-address it checks one address given outside the table (the whole content of
// ADDRESS_FILE, named LABEL in the message) by the rule the table's addresses keep, with the
// same exit status. The address comes in a file so that no byte of it has to survive a command
// line.
//
// With --list-channels it checks the table as the build does and writes its channels to standard
// output, one a line: the number as the program spells it, a tab, and the login page, in the
// table's order. Scripts ask it which channels there are rather than read the table themselves.
// CHANNELs narrow the list to the channels named; a name that is not a channel number as
// CHANNEL_ID takes it, a channel the table lacks or one named twice is refused on a line
// "error: ..." of its own, and the exit status is then 3, to tell a wrong list from a wrong table.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "channel/address_rules.h"
#include "channel/channel_selection.h"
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

// The rows of a table file, or nothing once what is wrong with it is printed.
std::optional<std::vector<channel::ParsedRow>> ReadTable(const std::string& inputName) {
    const auto text = ReadWholeFile(inputName);
    if (!text) {
        std::cerr << inputName << ": error: cannot read the channel table\n";
        return std::nullopt;
    }
    channel::TableParseResult parsed = channel::ParseChannelTable(*text, inputName);
    if (!parsed.ok()) {
        std::cerr << channel::FormatTableError(*parsed.error) << '\n';
        return std::nullopt;
    }
    return std::move(parsed.rows);
}

int GenerateTable(const std::string& inputName, const std::filesystem::path& outputPath) {
    auto rows = ReadTable(inputName);
    if (!rows) return 1;
    const std::string source = channel::ChannelTableSource(
        std::move(*rows), std::filesystem::path(inputName).filename().string());
    if (!WriteIfChanged(outputPath, source)) {
        std::cerr << outputPath.string() << ": error: cannot write the generated table\n";
        return 1;
    }
    return 0;
}

int ListChannels(const std::string& inputName, const std::vector<std::string>& names) {
    const auto rows = ReadTable(inputName);
    if (!rows) return 1;
    const channel::ChannelSelection selection = channel::SelectChannels(*rows, names, inputName);
    for (const std::string& refusal : selection.refusals) std::cerr << "error: " << refusal << '\n';
    if (!selection.ok()) return 3;
    for (const channel::ParsedRow& row : selection.rows) {
        std::cout << row.key << '\t' << row.loginPage << '\n';
    }
    std::cout.flush();
    return std::cout ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (argc == 4 && mode == "--check-address") return CheckAddress(argv[2], argv[3]);
    if (argc >= 3 && mode == "--list-channels") {
        return ListChannels(argv[2], std::vector<std::string>(argv + 3, argv + argc));
    }
    if (argc == 3 && !mode.starts_with("--")) return GenerateTable(argv[1], argv[2]);
    std::cerr << "usage: channel_table_gen INPUT.tsv OUTPUT.cpp\n"
                 "       channel_table_gen --check-address LABEL ADDRESS_FILE\n"
                 "       channel_table_gen --list-channels INPUT.tsv [CHANNEL...]\n";
    return 2;
}
