// Reads a built program's import table from its file, as the system's loader does when it
// starts the program: a function imported that the system lacks stops the program before it
// runs. The program is named by TESSARIN_PROGRAM_FILE (a path on the build machine, reached
// through Wine's Z: drive).

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/later_windows_functions.h"

namespace {

using Import = std::pair<std::string, std::string>;  // library (lower case), function

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string ProgramFile() {
    const char* value = std::getenv("TESSARIN_PROGRAM_FILE");
    std::string path = value == nullptr ? std::string() : value;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path.starts_with("\\") ? "Z:" + path : path;
}

class ProgramImage {
  public:
    explicit ProgramImage(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        bytes_.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    // Every function imported by name from the import directory (not the delay-load one, whose
    // libraries are looked up only when first called).
    std::set<Import> Imports() const {
        std::set<Import> imports;
        const auto* dos = At<IMAGE_DOS_HEADER>(0);
        if (dos == nullptr || dos->e_magic != IMAGE_DOS_SIGNATURE) return imports;
        const auto* nt = At<IMAGE_NT_HEADERS64>(static_cast<std::size_t>(dos->e_lfanew));
        if (nt == nullptr || nt->Signature != IMAGE_NT_SIGNATURE ||
            nt->OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR64_MAGIC)
            return imports;
        nt_ = nt;
        const IMAGE_DATA_DIRECTORY& directory =
            nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        for (DWORD at = directory.VirtualAddress;; at += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
            const auto* library = AtAddress<IMAGE_IMPORT_DESCRIPTOR>(at);
            if (library == nullptr || library->Name == 0) break;
            const std::string name = Lower(TextAt(library->Name));
            const DWORD thunks = library->OriginalFirstThunk != 0 ? library->OriginalFirstThunk
                                                                  : library->FirstThunk;
            for (DWORD t = thunks;; t += sizeof(IMAGE_THUNK_DATA64)) {
                const auto* thunk = AtAddress<IMAGE_THUNK_DATA64>(t);
                if (thunk == nullptr || thunk->u1.AddressOfData == 0) break;
                if (IMAGE_SNAP_BY_ORDINAL64(thunk->u1.Ordinal)) continue;
                // The hint's two bytes, then the name.
                imports.emplace(name, TextAt(static_cast<DWORD>(thunk->u1.AddressOfData) + 2));
            }
        }
        return imports;
    }

  private:
    template <typename T>
    const T* At(std::size_t offset) const {
        if (offset > bytes_.size() || bytes_.size() - offset < sizeof(T)) return nullptr;
        return reinterpret_cast<const T*>(bytes_.data() + offset);
    }

    // The file offset of an address of the loaded image, through the section that holds it.
    std::size_t OffsetOf(DWORD address) const {
        const auto* section = IMAGE_FIRST_SECTION(nt_);
        for (WORD i = 0; i < nt_->FileHeader.NumberOfSections; ++i, ++section) {
            const DWORD size = std::max(section->Misc.VirtualSize, section->SizeOfRawData);
            if (address >= section->VirtualAddress && address < section->VirtualAddress + size)
                return address - section->VirtualAddress + section->PointerToRawData;
        }
        return bytes_.size();
    }

    template <typename T>
    const T* AtAddress(DWORD address) const {
        return At<T>(OffsetOf(address));
    }

    std::string TextAt(DWORD address) const {
        const std::size_t offset = OffsetOf(address);
        if (offset >= bytes_.size()) return {};
        const char* text = bytes_.data() + offset;
        return std::string(text, strnlen(text, bytes_.size() - offset));
    }

    std::vector<char> bytes_;
    mutable const IMAGE_NT_HEADERS64* nt_ = nullptr;
};

class ProgramImportsTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(ProgramFile().empty()) << "no TESSARIN_PROGRAM_FILE";
        imports_ = ProgramImage(ProgramFile()).Imports();
        // Functions every build imports: the table was read, so what it lacks is truly absent.
        for (const Import& known :
             {Import{"user32.dll", "CreateWindowExW"}, Import{"kernel32.dll", "GetProcAddress"}})
            ASSERT_TRUE(imports_.contains(known)) << known.first << " " << known.second;
    }
    std::set<Import> imports_;
};

TEST_F(ProgramImportsTest, ImportsNoFunctionOfAWindowsAfter7) {
    for (const auto& later : platform::win32::LaterWindowsFunctions) {
        for (const auto& [library, function] : imports_)
            EXPECT_NE(function, later.name) << "imported from " << library;
    }
}

}  // namespace
