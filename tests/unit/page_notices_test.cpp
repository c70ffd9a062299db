#include "core/page_notices.h"

#include <gtest/gtest.h>

using browser::CertificateProblem;
using browser::CertificateProblems;

namespace {

TEST(PageNotices, CertificateNoticeNamesTheAddressAndEveryReason) {
    const std::string address = "https://login.example/enter?x=1";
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
    EXPECT_NE(core::GameCrashLoopNotice().find("F5"), std::string::npos);
    EXPECT_NE(core::LoginCrashLoopNotice().find("重新启动"), std::string::npos);
}

}  // namespace
