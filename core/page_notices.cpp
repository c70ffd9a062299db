/*
 * Puts together the Chinese sentences a window shows in place of a page. The crash-loop texts are
 * fixed, while the others set an address and a reason into a sentence. Both load-failure notices
 * share one builder, so they differ only in the F5 hint that the game's adds.
 */
#include "core/page_notices.h"

#include <utility>

namespace core {

using browser::CertificateProblem;

std::string GameCrashLoopNotice() {
    return "游戏页面接连意外退出，已停止自动重新加载。按 F5 可再次加载。";
}

std::string LoginCrashLoopNotice() {
    return "登录页面接连意外退出，已停止自动重新加载。请重新启动本程序。";
}

// Problems are listed in the table's order, joined by a full-width comma: WrongHost with Expired
// gives 证书与该网址不符，证书已过期.
std::string CertificateNotice(const std::string& address, browser::CertificateProblems problems) {
    static constexpr std::pair<CertificateProblem, const char*> Reasons[] = {
        {CertificateProblem::UnknownIssuer, "证书不是由受信任的机构签发的"},
        {CertificateProblem::WrongHost, "证书与该网址不符"},
        {CertificateProblem::NotYetValid, "证书尚未生效"},
        {CertificateProblem::Expired, "证书已过期"},
        {CertificateProblem::Revoked, "证书已被吊销"},
        {CertificateProblem::Insecure, "证书使用了不安全的算法"},
        {CertificateProblem::Other, "证书无法验证"},
    };
    std::string reasons;
    for (const auto& [problem, text] : Reasons) {
        if (!problems.Has(problem)) continue;
        if (!reasons.empty()) reasons += "，";
        reasons += text;
    }
    // An empty set still yields a reason, so the colon is never followed by nothing.
    if (reasons.empty()) reasons = "证书无法验证";
    return "无法安全连接到 " + address + "：" + reasons + "。为保护您的账号，页面没有打开。";
}

namespace {

const char* LoadFailureReason(browser::LoadFailure why) {
    // With no default label, a compiler can warn when a new enumerator is left out; Other, and any
    // value outside the enumeration, takes the general text at the end.
    switch (why) {
        case browser::LoadFailure::Refused:
            return "服务器拒绝了连接";
        case browser::LoadFailure::NameNotFound:
            return "找不到服务器的地址";
        case browser::LoadFailure::TimedOut:
            return "服务器没有及时响应";
        case browser::LoadFailure::Offline:
            return "网络不通";
        case browser::LoadFailure::Other:
            break;
    }
    return "网络连接出错";
}

std::string LoadFailureNotice(const std::string& address, browser::LoadFailure why) {
    return "无法打开 " + address + "：" + LoadFailureReason(why) +
           "。网络恢复后，页面会自动重新加载。";
}

}  // namespace

std::string LoginLoadFailureNotice(const std::string& address, browser::LoadFailure why) {
    return LoadFailureNotice(address, why);
}

std::string GameLoadFailureNotice(const std::string& address, browser::LoadFailure why) {
    return LoadFailureNotice(address, why) + "按 F5 可立即重试。";
}

}  // namespace core
