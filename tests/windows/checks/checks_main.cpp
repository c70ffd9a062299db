// The check kit's program: the browser control's tests of backend/, for a person to run on a real
// Windows machine, where the control draws pages as it does under the program. The pages come
// from a server on 127.0.0.1 inside this program (backend/local_http_server.h), so nothing but
// this file is needed. Each check is reported as passed, skipped with its reason, or failed, and
// a summary closes the run; the exit status is 0 when no check failed.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// A function of ntdll's, looked up by name; null where there is none.
template <typename Function>
Function NtdllFunction(const char* name) {
    // Through void*: FARPROC is a function type of its own.
    return reinterpret_cast<Function>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), name)));
}

// The system the checks ran on, for the person who sends the output back.
std::string SystemName() {
    using WineVersion = const char*(__cdecl*)();
    if (auto wine = NtdllFunction<WineVersion>("wine_get_version"))
        return std::string("Wine ") + wine();
    // GetVersionEx answers for the version the program declares; RtlGetVersion tells the truth.
    using GetVersion = LONG(WINAPI*)(OSVERSIONINFOW*);
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof(version);
    auto get = NtdllFunction<GetVersion>("RtlGetVersion");
    if (!get || get(&version) != 0) return "Windows (version unknown)";
    return "Windows " + std::to_string(version.dwMajorVersion) + "." +
           std::to_string(version.dwMinorVersion) + " build " +
           std::to_string(version.dwBuildNumber);
}

std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\r' || c == '\n') c = ' ';
    return text;
}

// Writes one line per check once all have run: the verdict, the check's name, and for a skipped
// check the reason it gave.
class Summary : public testing::EmptyTestEventListener {
  public:
    void OnTestEnd(const testing::TestInfo& info) override {
        const testing::TestResult& result = *info.result();
        Line line{std::string(info.test_suite_name()) + "." + info.name(), "PASSED ", {}};
        if (result.Failed()) {
            line.verdict = "FAILED ";
            ++failed_;
        } else if (result.Skipped()) {
            line.verdict = "SKIPPED";
            ++skipped_;
            for (int i = 0; i < result.total_part_count(); ++i) {
                if (result.GetTestPartResult(i).skipped())
                    line.reason = OneLine(result.GetTestPartResult(i).message());
            }
            if (line.reason.empty()) line.reason = "(no reason given)";
        } else {
            ++passed_;
        }
        lines_.push_back(line);
    }

    // After gtest's own closing lines, so that these are the last a person reads.
    void Print() const {
        std::printf(
            "\nTessarin Windows checks on %s: %zu checks, %d passed, %d skipped, %d failed\n",
            SystemName().c_str(), lines_.size(), passed_, skipped_, failed_);
        for (const Line& line : lines_) {
            std::printf("  %s %s", line.verdict, line.name.c_str());
            if (!line.reason.empty()) std::printf(": %s", line.reason.c_str());
            std::printf("\n");
        }
        std::printf(failed_ ? "\nSOME CHECKS FAILED: please send this whole output back.\n"
                            : "\nNo check failed.\n");
        std::fflush(stdout);
    }

  private:
    struct Line {
        std::string name;
        const char* verdict;
        std::string reason;
    };
    std::vector<Line> lines_;
    int passed_ = 0;
    int skipped_ = 0;
    int failed_ = 0;
};

// Started from Explorer the program has a console of its own, which closes with the program;
// started from a command prompt it shares that prompt's console, and redirected it has none.
bool OwnsItsConsole() {
    DWORD mode = 0;
    if (!GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode)) return false;
    DWORD processes[2];
    return GetConsoleProcessList(processes, 2) == 1;
}

}  // namespace

int main(int argc, char** argv) {
    const UINT codePage = GetConsoleOutputCP();
    // The tests' messages are UTF-8.
    SetConsoleOutputCP(CP_UTF8);
    testing::InitGoogleTest(&argc, argv);
    // gtest owns the listeners it is given.
    auto* summary = new Summary;
    testing::UnitTest::GetInstance()->listeners().Append(summary);
    const int status = RUN_ALL_TESTS();
    summary->Print();
    if (OwnsItsConsole()) {
        std::printf("Press Enter to close this window.\n");
        std::fflush(stdout);
        std::getchar();
    }
    if (codePage) SetConsoleOutputCP(codePage);
    return status;
}
