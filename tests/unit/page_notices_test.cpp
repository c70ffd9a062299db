/*
 * Checks the exact Chinese texts shown in place of a page that was refused, could not be loaded or
 * kept crashing. The expected sentences are put together from the address and a reason, so a
 * change of wording in the program has to be made here too.
 */
#include "core/page_notices.h"

#include <gtest/gtest.h>

using browser::CertificateProblem;
using browser::CertificateProblems;
using browser::LoadFailure;

namespace {

TEST(PageNotices, CertificateNoticeNamesTheAddressAndEveryReason) {
    const std::string address = "https://login.example/enter?x=1";
    // Reasons come in a fixed order, not the order in which the flags were combined: the last row
    // puts Expired first, yet the issuer is named first. An empty set gives the same text as
    // Other.
    const struct {
        CertificateProblems problems;
        std::string reasons;
    } cases[] = {
        {CertificateProblem::UnknownIssuer, "证书不是由受信任的机构签发的"},
        {CertificateProblem::WrongHost, "证书与该网址不符"},
        {CertificateProblem::Expired, "证书已过期"},
        {CertificateProblem::NotYetValid, "证书尚未生效"},
        {CertificateProblem::Revoked, "证书已被吊销"},
        {CertificateProblem::Insecure, "证书使用了不安全的算法"},
        {CertificateProblem::Other, "证书无法验证"},
        {CertificateProblems{}, "证书无法验证"},
        {CertificateProblems(CertificateProblem::Expired) | CertificateProblem::UnknownIssuer,
         "证书不是由受信任的机构签发的，证书已过期"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(
            core::CertificateNotice(address, c.problems),
            "无法安全连接到 " + address + "：" + c.reasons + "。为保护您的账号，页面没有打开。");
    }
}

TEST(PageNotices, CrashLoopNoticesTellWhatThePlayerCanDo) {
    // Only the advice is checked: F5 in the game window, starting the program again for the
    // launcher.
    EXPECT_NE(core::GameCrashLoopNotice().find("F5"), std::string::npos);
    EXPECT_NE(core::LoginCrashLoopNotice().find("重新启动"), std::string::npos);
}

TEST(PageNotices, LoadFailureNoticesNameTheAddressTheReasonAndTheRetry) {
    const std::string address = "http://login.example:8080/enter?x=1";
    // The value 99 matches no enumerator and must fall back to the text for Other.
    const struct {
        LoadFailure why;
        std::string reason;
    } cases[] = {
        {LoadFailure::Refused, "服务器拒绝了连接"},
        {LoadFailure::NameNotFound, "找不到服务器的地址"},
        {LoadFailure::TimedOut, "服务器没有及时响应"},
        {LoadFailure::Offline, "网络不通"},
        {LoadFailure::Other, "网络连接出错"},
        {static_cast<LoadFailure>(99), "网络连接出错"},
    };
    const std::string common = "。网络恢复后，页面会自动重新加载。";
    for (const auto& c : cases) {
        const std::string login = core::LoginLoadFailureNotice(address, c.why);
        // The address appears in full, with port and query.
        EXPECT_EQ(login, "无法打开 " + address + "：" + c.reason + common);
        // Only the game window has a key to try at once; the launcher tries by itself.
        EXPECT_EQ(core::GameLoadFailureNotice(address, c.why), login + "按 F5 可立即重试。");
        EXPECT_EQ(login.find("F5"), std::string::npos);
    }
}

}  // namespace
