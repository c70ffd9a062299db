#include "launcher/enter_form.h"

#include "browser/page_script.h"
#include "channel/channel_table.h"
#include "core/channel_rules.h"
#include "core/hand_off.h"
#include "core/launcher_links.h"
#include "core/launcher_rules.h"
#include "core/page_notices.h"
#include "core/shortcut_name.h"
#include "forms/browser_events.h"
#include "launcher/launcher_scripts.h"
#include "launcher/program_state.h"
#include "platform/application.h"
#include "platform/path_separators.h"
#include "platform/shell.h"
#include "platform/toolkit.h"

using platform::Rect;

namespace {

constexpr const char* AboutBlank = "about:blank";

}  // namespace

TForm1::TForm1(forms::Services services, const core::BuildChannel& channel)
    : services_(services), channel_(channel) {
    auto& toolkit = services_.toolkit;
    form_ = toolkit.CreateForm(DesignBounds);
    form_->SetCaption(DesignCaption);
    form_->SetColor(platform::colors::Blue);
    form_->SetTransparentColor(platform::colors::Blue);
    form_->SetFont(DesignFontFamily, DesignFontPixels);
    form_->SetIcon(toolkit.LoadBitmap("icon/tessarin-128.png"));
    form_->OnHitTest = [this](platform::Point p) { return HitTest(p); };

    // The version label lies under the art, which is opaque there: it is never seen.
    Label1 = toolkit.CreateLabel(*form_, {971, 582, 64, 13});
    Label1->SetCaption("version 1.1.1");
    Label1->SetFontColor(platform::colors::Cream);
    Image1 = toolkit.CreateImageView(*form_, {0, 0, 1115, 691});
    Image1->SetPicture(toolkit.LoadBitmap("launcher/background.png"));

    // The browser overhangs its black frame, which clips the overhang away.
    Panel1 = toolkit.CreatePanel(*form_, {370, 195, 675, 360});
    Panel1->SetColor(platform::colors::Black);
    WebBrowser1 = services_.browsers.CreateWebBrowser(*Panel1, {-2, -2, 681, 366});
    forms::ConnectBrowserEvents(*WebBrowser1, *this);
    pageKeeper_ = std::make_unique<forms::PageKeeper>(
        services_.application, *WebBrowser1,
        forms::PageKeeper::Notices{core::LoginCrashLoopNotice(), &core::LoginLoadFailureNotice});

    Panel_CloseBtn = toolkit.CreatePanel(*form_, {1050, 60, 36, 36});
    Panel_CloseBtn->SetColor(platform::colors::ActiveCaption);
    GraphicControl11 = MakeSkinButton(toolkit, *Panel_CloseBtn, {0, 0, 36, 36}, "launcher/close");
    GraphicControl11->SetOnClick([this](TGraphicControl1&) { GraphicControl11Click(); });

    Btn_YXGW_Panel = toolkit.CreatePanel(*form_, {448, 119, 130, 60});
    GraphicControl12 =
        MakeSkinButton(toolkit, *Btn_YXGW_Panel, {0, 0, 130, 60}, "launcher/link-website");
    GraphicControl12->SetOnClick([this](TGraphicControl1&) { GraphicControl1Click(); });
    Btn_KSCZ_Panel = toolkit.CreatePanel(*form_, {594, 119, 130, 60});
    GraphicControl13 =
        MakeSkinButton(toolkit, *Btn_KSCZ_Panel, {0, 0, 130, 60}, "launcher/link-recharge");
    GraphicControl13->SetOnClick([this](TGraphicControl1&) { GraphicControl13Click(); });
    Panel2 = toolkit.CreatePanel(*form_, {741, 119, 130, 60});
    GraphicControl14 = MakeSkinButton(toolkit, *Panel2, {0, 0, 130, 60}, "launcher/link-service");
    GraphicControl14->SetOnClick([this](TGraphicControl1&) { GraphicControl14Click(); });
    Panel3 = toolkit.CreatePanel(*form_, {888, 120, 130, 60});
    GraphicControl15 = MakeSkinButton(toolkit, *Panel3, {0, 0, 130, 60}, "launcher/link-forum");
    GraphicControl15->SetOnClick([this](TGraphicControl1&) { GraphicControl15Click(); });
    for (auto* panel : {Btn_YXGW_Panel.get(), Btn_KSCZ_Panel.get(), Panel2.get(), Panel3.get()}) {
        panel->SetColor(platform::colors::ButtonText);
    }

    Edit1 = toolkit.CreateEdit(*form_, {120, 584, 366, 21});
    Edit1->SetText(std::string(channel_.addressBoxText));
    Button1 = toolkit.CreatePushButton(*form_, {492, 582, 93, 25});
    Button1->SetCaption("刷新（GO）");
    Button1->OnClick = [this] { Button1Click(); };

    GameLaunched = false;
    LoadingPending = true;
}

void TForm1::FormCreate() {
    services_.application.SetMessageFilter(
        [this](const platform::Msg& msg, bool& handled) { AEMessage(msg, handled); });
    // The blank page carries the loading placeholder while the login page loads.
    WebBrowser1->Navigate(AboutBlank);
    Edit1->Hide();
    Button1->Hide();

    if (const auto* entry = channel_.entry) {
        WebBrowser1->Navigate(std::string(entry->LoginPage));
        if (entry->ShowAddressBar) {
            Edit1->Show();
            Button1->Show();
        }
        if (entry->LauncherCaption) form_->SetCaption(std::string(*entry->LauncherCaption));
    }

    if (channel_.rules.runsShortcutStep) CreateShortcuts();
}

void TForm1::AEMessage(const platform::Msg& msg, bool& handled) {
    const auto& app = services_.application;
    const bool controlDown = app.IsKeyDown(platform::vk::Control);
    const bool insideBrowser = app.IsChild(WebBrowser1->Handle(), msg.target);
    if (core::LauncherFilterSwallows(msg, controlDown, insideBrowser)) handled = true;
}

std::optional<platform::HitCode> TForm1::HitTest(platform::Point screen) const {
    return core::LauncherHitTest(screen, form_->Bounds());
}

void TForm1::RunScript(const std::string& script) {
    // Without a document the browser runs nothing.
    WebBrowser1->ExecScript(script);
}

void TForm1::GraphicControl11Click() {
    WebBrowser1->Stop();
    form_->Close();
}

void TForm1::Button1Click() {
    WebBrowser1->Navigate(Edit1->Text());
}

void TForm1::WebBrowser1NavigateComplete2(const std::string& url) {
    pageKeeper_->PageCommitted();
    if (LoadingPending && url == AboutBlank) {
        // The blank page has only just been committed: its body may not exist yet.
        RunScript(browser::WhenBodyReady(launcher_scripts::Placeholder));
        RunScript(browser::WhenBodyReady(launcher_scripts::Background));
        RunScript(browser::WhenBodyReady(launcher_scripts::NoScroll));
        LoadingPending = false;
        return;
    }
    auto& application = services_.application;
    const auto gameAddress = core::HandOffAfterNavigate(application.ToAnsiText(url));
    if (!gameAddress) return;
    HandOverToGameWindow([&] { gameWindow_->OpenGameUrl(application.FromAnsiText(*gameAddress)); });
}

void TForm1::WebBrowser1BeforeNavigate2(browser::BeforeNavigateArgs& args) {
    auto& application = services_.application;
    const std::string address = application.ToAnsiText(args.url);
    const core::HandOff handOff = core::HandOffBeforeNavigate(address);
    if (handOff.kind == core::HandOffKind::None) return;
    // The marked page itself never loads here.
    args.cancel = true;
    // The game starts once. The launcher's own page is gone by then, but a window it opened
    // can still send the hidden launcher's browser to a marked address.
    if (GameLaunched) return;
    GameLaunched = true;
    const std::string gameAddress = application.FromAnsiText(handOff.gameAddress);
    HandOverToGameWindow([&] {
        if (handOff.kind == core::HandOffKind::LoadGame) {
            gameWindow_->OpenGameNavigation(gameAddress, args.data);
        } else {
            gameWindow_->OpenGameUrl(gameAddress);
        }
    });
}

void TForm1::HandOverToGameWindow(const std::function<void()>& openGame) {
    // Start-up hands the game window in before the loop runs, so a page can never get here
    // first; if it somehow did, the launcher stays as it is rather than hide for nothing.
    if (!gameWindow_) return;
    // Once the game window has taken over, the launcher's page is never shown again.
    pageKeeper_->Retire();
    WebBrowser1->Navigate(AboutBlank);
    WebBrowser1->Stop();
    form_->Hide();
    // The game's page is asked for before its window shows, so the page's process takes the
    // load first and showing the window does not hold it up. Nobody waits for the page.
    openGame();
    gameWindow_->Show();
}

void TForm1::WebBrowser1DocumentComplete() {
    if (GameLaunched) return;
    if (WebBrowser1->Busy()) return;
    RunScript(launcher_scripts::Background);
    WebBrowser1->SetLeft(-3);
    // A title that came with the page arrived while it was still loading, when the title rule
    // could not act: a complete page with a title loses its scroll bars here.
    RunScript("if (document.title) " + browser::HideScrollBarsScript());
}

void TForm1::WebBrowser1TitleChange(const std::string& text) {
    if (text.empty()) return;
    // Only a complete page loses its scroll bars; a page without a root keeps them.
    if (WebBrowser1->ReadyState() != browser::WebBrowser::ReadyStateComplete) return;
    RunScript(browser::HideScrollBarsScript());
}

void TForm1::WebBrowser1ProcessTerminated(browser::ProcessEnd why) {
    // Whatever page the player had gone on to, the launcher comes back to its login page.
    const auto* entry = channel_.entry;
    pageKeeper_->ProcessTerminated(why, entry ? std::string(entry->LoginPage) : std::string());
}

void TForm1::WebBrowser1CertificateRefused(const std::string& url,
                                           browser::CertificateProblems problems) {
    pageKeeper_->CertificateRefused(url, problems);
}

void TForm1::WebBrowser1LoadFailed(const std::string& url, browser::LoadFailure why) {
    pageKeeper_->LoadFailed(url, why);
}

void TForm1::GraphicControl1Click() {
    OpenChannelLink(&channel::ChannelEntry::WebsiteLink);
}

void TForm1::GraphicControl13Click() {
    OpenChannelLink(&channel::ChannelEntry::RechargeLink);
}

void TForm1::GraphicControl14Click() {
    OpenChannelLink(&channel::ChannelEntry::ServiceLink);
}

void TForm1::GraphicControl15Click() {
    OpenChannelLink(&channel::ChannelEntry::ForumLink);
}

void TForm1::OpenChannelLink(std::optional<channel::LinkAction> channel::ChannelEntry::*column) {
    // The row is looked up at start-up; every click reads its cell afresh.
    const auto* entry = channel_.entry;
    if (!entry || !(entry->*column)) return;
    OpenLink(*(entry->*column));
}

void TForm1::OpenLink(const channel::LinkAction& link) {
    const std::string address(link.address);
    switch (link.kind) {
        case channel::LinkKind::PopupScript:
            // The page opens the window, so the page's own pop-up rules apply to it.
            RunScript(core::PopupScript(address));
            break;
        case channel::LinkKind::ShellOpen:
            services_.shell.OpenAddress(form_->Handle(), address);
            break;
        case channel::LinkKind::LauncherNavigate:
            WebBrowser1->Navigate(address);
            break;
    }
}

void TForm1::CreateShortcuts() {
    const core::ChannelRules& rules = channel_.rules;
    if (!rules.writesShortcuts) return;
    auto& shell = services_.shell;
    const std::string path = shell.ProgramPath();
    const std::string_view separators = platform::PathSeparators();
    const std::string name = core::ShortcutName(path, separators, rules.shortcutName);
    if (path.empty() || name.empty()) return;
    const platform::UserFolders folders = shell.Folders();
    if (!folders.desktop) return;
    // A program that lies on the desktop already shows there.
    if (core::ProgramLiesOnDesktop(path, *folders.desktop, separators)) return;
    // All three requests name the same file on the desktop and none replaces it, so the first
    // that succeeds is the only one that writes; the menu and autostart folders only ever serve
    // as descriptions.
    CreateDesktopShortcut(path, *folders.desktop, name);
    CreateDesktopShortcut(path, folders.programs, name);
    CreateDesktopShortcut(path, folders.startup, name);
}

bool TForm1::CreateDesktopShortcut(const std::string& target, const std::string& description,
                                   const std::string& name) {
    auto& shell = services_.shell;
    const auto desktop = shell.Folders().desktop;
    if (!desktop) return false;
    shell.CreateShortcut(*desktop, name, {.target = target, .description = description});
    return true;
}
