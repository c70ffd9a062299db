// The runs under Wine stand for systems with different 8-bit code pages. Each run names the code
// page it stands for; a run whose system has another one tests nothing it claims to.

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

TEST(SystemCodePage, IsTheOneTheRunStandsFor) {
    const char* expected = std::getenv("TESSARIN_TEST_CODE_PAGE");
    if (!expected) GTEST_SKIP() << "TESSARIN_TEST_CODE_PAGE names no code page for this run";
    EXPECT_EQ(std::to_string(GetACP()), expected);
}

}  // namespace
