#include "game/game_form.h"

#include <algorithm>

#include "browser/page_script.h"
#include "cache/cache_purge.h"
#include "core/game_key_filter.h"
#include "core/page_notices.h"
#include "forms/browser_events.h"
#include "platform/application.h"
#include "platform/float_masks.h"
#include "platform/toolkit.h"

using platform::Rect;

namespace {

constexpr const char* AboutBlank = "about:blank";
constexpr int ButtonStripWidth = 124;
constexpr int TitleRightPadding = 5;

constexpr const char* NoBodyBorderScript =
    "(function () { var body = document.body; if (!body || !body.style) return; "
    "body.style.border = 'none'; body.style.borderWidth = ''; })();";

}  // namespace

TForm2::TForm2(forms::Services services, const core::BuildChannel& channel)
    : services_(services), channel_(channel) {
    auto& toolkit = services_.toolkit;
    form_ = toolkit.CreateForm({0, 0, 1000, 650});
    form_->SetCaption(DesignCaption);
    form_->SetColor(platform::colors::Black);
    form_->SetFont(DesignFontFamily, DesignFontPixels);
    form_->SetIcon(toolkit.LoadBitmap("icon/tessarin-128.png"));
    form_->SetMinimumSize(core::GameMinWidth, core::GameMinHeight);
    form_->OnHitTest = [this](platform::Point p) { return HitTest(p); };
    form_->OnResize = [this] { FormResize(); };
    form_->OnCloseQuery = [this] { return FormCloseQuery(); };
    form_->OnRestore = [this] { FormRestore(); };

    // The exit question's texts live in two labels that are never shown.
    Label2 = toolkit.CreateLabel(*form_, {0, 0, 0, 0});
    Label2->SetCaption("提示");
    Label2->Hide();
    Label3 = toolkit.CreateLabel(*form_, {0, 0, 0, 0});
    Label3->SetCaption("游戏正在运行中，您确定要退出游戏？");
    Label3->Hide();

    Panel1 = toolkit.CreatePanel(*form_, {FramePadding, FramePadding, 996, TitleHeight});
    Panel1->SetColor(platform::colors::Maroon);
    Panel1->OnPaint = [this] { Panel1Paint(); };
    Panel1->OnMouseDown = [this](platform::MouseButton button, platform::Point) {
        Panel1MouseDown(button);
    };
    Panel1->OnDoubleClick = [this] { Panel1DblClick(); };
    Panel1->OnEnter = [this] { Panel1Enter(); };
    Image3 = toolkit.CreateImageView(*Panel1, {0, 0, 867, TitleHeight});
    Image3->SetPicture(toolkit.LoadBitmap("game/title-background.png"));
    Image3->SetStretch(true);

    Panel3 = toolkit.CreatePanel(*Panel1, {867, 0, ButtonStripWidth, TitleHeight});
    Panel3->SetColor(platform::colors::Maroon);
    GraphicControl14 = MakeTitleButton(0, "menu", &TForm2::GraphicControl14Click);
    GraphicControl13 = MakeTitleButton(31, "minimize", &TForm2::GraphicControl13Click);
    GraphicControl12 = MakeTitleButton(62, "maximize", &TForm2::GraphicControl12Click);
    GraphicControl15 = MakeTitleButton(62, "restore", &TForm2::GraphicControl15Click);
    GraphicControl11 = MakeTitleButton(93, "close", &TForm2::GraphicControl11Click);

    // The logo and the title text lie over the title background; a press there moves nothing.
    Panel4 = toolkit.CreatePanel(*Panel1, {0, 0, 350, TitleHeight});
    Panel4->SetColor(platform::colors::Maroon);
    Image1 = toolkit.CreateImageView(*Panel4, {0, 0, 146, TitleHeight});
    Image1->SetPicture(toolkit.LoadBitmap("game/logo.png"));
    Label1 = toolkit.CreateLabel(*Panel4, {152, 8, 190, 16});
    Label1->SetCaption("   ");
    Label1->SetFontColor(platform::colors::InfoBackground);

    Panel2 = toolkit.CreatePanel(*form_, {FramePadding, FramePadding + TitleHeight, 996, 616});
    Panel2->SetColor(platform::colors::InfoText);
    WebBrowser1 = services_.browsers.CreateWebBrowser(*Panel2, {-3, -3, 1002, 622});
    forms::ConnectBrowserEvents(*WebBrowser1, *this);
    pageKeeper_ = std::make_unique<forms::PageKeeper>(
        services_.application, *WebBrowser1,
        forms::PageKeeper::Notices{core::GameCrashLoopNotice(), &core::GameLoadFailureNotice});

    PopupMenu1 = toolkit.CreatePopupMenu();
    N1 = &PopupMenu1->AddItem("刷新", "F5");
    N2 = &PopupMenu1->AddItem("隐藏/显示", "F9");
    N3 = &PopupMenu1->AddItem("清理缓存");
    N4 = &PopupMenu1->AddItem("重置窗口");
    N5 = &PopupMenu1->AddItem("退出");
    N4->SetVisible(false);
    N5->SetVisible(false);
    N1->OnClick = [this] { N1Click(); };
    N2->OnClick = [this] { N2Click(); };
    N3->OnClick = [this] { DeleteIECache(); };
    N4->OnClick = [this] { N4Click(); };
    N5->OnClick = [this] { ExitGame(); };

    PopupMenu2 = toolkit.CreatePopupMenu();
    N6 = &PopupMenu2->AddItem("退出");
    N7 = &PopupMenu2->AddItem("打开");
    N6->OnClick = [this] { N6Click(); };
    N7->OnClick = [this] { N7Click(); };
    TrayIcon1 = toolkit.CreateTrayIcon();
    TrayIcon1->SetIcon(toolkit.LoadBitmap("game/tray.png"));
    for (const char* larger : {"game/tray-32.png", "game/tray-48.png"})
        TrayIcon1->AddIconSize(toolkit.LoadBitmap(larger));
    TrayIcon1->SetHint(DesignCaption);
    TrayIcon1->SetPopupMenu(PopupMenu2.get());
    TrayIcon1->OnClick = [this] { TrayIcon1Click(); };
    // A window hidden to an icon that the desktop no longer shows comes back by itself.
    TrayIcon1->OnHostLost = [this] {
        if (TrayIcon1->Visible()) ShowFromTray();
    };

    LastTitleRefresh = 0;
    GameOpened = false;
    platform::MaskFloatingPointExceptions();
}

std::unique_ptr<TGraphicControl1> TForm2::MakeTitleButton(int left, const std::string& name,
                                                          void (TForm2::*click)()) {
    auto button = MakeSkinButton(services_.toolkit, *Panel3, {left, 0, TitleHeight, TitleHeight},
                                 "game/button-" + name);
    button->SetOnClick([this, click](TGraphicControl1&) { (this->*click)(); });
    return button;
}

void TForm2::FormCreate() {
    IsMaximized = false;
    const Rect workArea = services_.application.WorkArea();
    WorkAreaWidth = workArea.width;
    WorkAreaHeight = workArea.height;
    const Rect restored = core::RestoredBounds({WorkAreaWidth, WorkAreaHeight});
    Rect bounds = form_->Bounds();
    bounds.width = restored.width;
    bounds.height = restored.height;
    form_->SetBounds(bounds);
    Layout();
    GraphicControl15->Surface().Hide();
    WebBrowser1->SetVisible(false);
    WebBrowser1->Navigate(AboutBlank);
}

void TForm2::Show() {
    // Centred once, on the first showing; later showings keep the place. A game that fills the
    // screen from the start keeps the screen's origin.
    if (!shownBefore_ && !IsMaximized) {
        const Rect workArea = services_.application.WorkArea();
        Rect bounds = form_->Bounds();
        bounds.left = std::max(workArea.left, (WorkAreaWidth - bounds.width) / 2);
        bounds.top = std::max(workArea.top, (WorkAreaHeight - bounds.height) / 2);
        form_->SetBounds(bounds);
    }
    shownBefore_ = true;
    form_->BringToFront();
}

void TForm2::Layout() {
    const Rect window = form_->Bounds();
    const int inner = window.width - 2 * FramePadding;
    const int stripLeft = inner - TitleRightPadding - ButtonStripWidth;
    Panel1->SetBounds({FramePadding, FramePadding, inner, TitleHeight});
    Image3->SetBounds({0, 0, std::max(stripLeft, 0), TitleHeight});
    Panel3->SetBounds({stripLeft, 0, ButtonStripWidth, TitleHeight});
    Panel2->SetBounds({FramePadding, FramePadding + TitleHeight, inner,
                       window.height - 2 * FramePadding - TitleHeight});
    FitBrowser();
}

void TForm2::FormResize() {
    Layout();
}

void TForm2::FitBrowser() {
    // The browser overhangs its panel by 3 px on every side; the panel clips that frame away.
    const Rect panel = Panel2->Bounds();
    WebBrowser1->SetBounds({-3, -3, panel.width + 6, panel.height + 6});
}

void TForm2::SetWindowMode(int mode) {
    if (const auto known = core::WindowModeFromNumber(mode)) {
        SetWindowMode(*known);
    } else {
        FitBrowser();
    }
}

void TForm2::SetWindowMode(core::WindowMode mode) {
    const auto result = core::ApplyWindowMode(mode, IsMaximized, {WorkAreaWidth, WorkAreaHeight});
    IsMaximized = result.maximized;
    if (result.bounds != form_->Bounds()) {
        form_->SetBounds(result.bounds);
        Layout();
    }
    GraphicControl12->Surface().SetVisible(!IsMaximized);
    GraphicControl15->Surface().SetVisible(IsMaximized);
    FitBrowser();
}

std::optional<platform::HitCode> TForm2::HitTest(platform::Point screen) const {
    return core::GameHitTest(screen, form_->Bounds(), IsMaximized);
}

void TForm2::Panel1Paint() {
    // At most one forced refresh per 100 ms, so the refresh's own paint starts no other.
    const std::uint32_t now = services_.application.TickCount();
    if (!core::TitleRefreshDue(now, LastTitleRefresh)) return;
    LastTitleRefresh = now;
    Panel1->Refresh();
}

void TForm2::Panel1MouseDown(platform::MouseButton button) {
    // A window that fills the work area stays where it is.
    if (!IsMaximized && button == platform::MouseButton::Left) form_->BeginMoveDrag();
}

void TForm2::Panel1DblClick() {
    SetWindowMode(core::WindowMode::Toggle);
}

void TForm2::Panel1Enter() {
    FitBrowser();
}

void TForm2::GraphicControl12Click() {
    SetWindowMode(core::WindowMode::Fill);
    Panel3->Show();
}

void TForm2::GraphicControl15Click() {
    SetWindowMode(core::WindowMode::Restore);
}

void TForm2::GraphicControl13Click() {
    form_->Minimize();
}

void TForm2::GraphicControl14Click() {
    // The menu hangs below the minimise button, reaching to the left.
    const Rect window = form_->Bounds();
    const Rect title = Panel1->Bounds();
    const Rect strip = Panel3->Bounds();
    const Rect minimize = GraphicControl13->Surface().Bounds();
    const int x = window.left + title.left + strip.left + minimize.left;
    const int y = window.top + title.top + strip.top + minimize.top;
    PopupMenu1->Popup({x - 150, y + 20});
}

void TForm2::GraphicControl11Click() {
    ExitGame();
}

void TForm2::OpenGameNavigation(const std::string& url, const browser::NavigationData& data) {
    OpenGame(url, &data);
}

void TForm2::OpenGameUrl(const std::string& url) {
    OpenGame(url, nullptr);
}

void TForm2::OpenGame(const std::string& url,
                      const browser::NavigationData* interceptedNavigation) {
    InstallMessageFilter();
    // The intercepted navigation counts as the game from the start; an address only once its
    // navigation has been asked for.
    const auto opening =
        interceptedNavigation ? core::GameOpening::Navigation : core::GameOpening::Address;
    if (interceptedNavigation) {
        GameOpened = true;
        WebBrowser1->Navigate(url, *interceptedNavigation);
    } else {
        WebBrowser1->Navigate(url);
        GameOpened = true;
    }
    ApplyWindowOptions(url);
    if (channel_.rules.usesRegionalCaptions) ApplyRegionalCaptions();
    N3->SetVisible(core::ClearCacheItemVisible(channel_.rules, opening));
}

void TForm2::InstallMessageFilter() {
    services_.application.SetMessageFilter(
        [this](const platform::Msg& msg, bool& handled) { AEMessage(msg, handled); });
}

void TForm2::ApplyWindowOptions(const std::string& address) {
    const auto options = core::WindowOptionsFor(channel_.rules, address);
    if (options.fill) SetWindowMode(core::WindowMode::Fill);
    if (options.hideTitle) Label1->Hide();
}

void TForm2::ApplyRegionalCaptions() {
    N1->SetCaption("刷新");
    N2->SetCaption("隱藏/顯示");
    N3->SetCaption("清理快取");
    N6->SetCaption("退出");
    N7->SetCaption("打開");
}

void TForm2::WebBrowser1NavigateComplete2(const std::string&) {
    pageKeeper_->PageCommitted();
}

void TForm2::WebBrowser1DocumentComplete() {
    if (!GameOpened) return;
    WebBrowser1->SetVisible(true);
    if (!WebBrowser1->Busy()) WebBrowser1->ExecScript(browser::HideScrollBarsScript());
    WebBrowser1->Focus();
    WebBrowser1->ExecScript(NoBodyBorderScript);
    Label1->SetCaption(WebBrowser1->Title());
}

void TForm2::WebBrowser1TitleChange(const std::string& text) {
    // The engine may tell the title only after the document is complete.
    if (GameOpened) Label1->SetCaption(text);
}

void TForm2::WebBrowser1DownloadComplete() {
    if (GameOpened) FitBrowser();
}

void TForm2::WebBrowser1ProcessTerminated(browser::ProcessEnd why) {
    // Before the game opens, the window holds only its blank page, which nobody misses.
    const std::string location = GameOpened ? WebBrowser1->LocationURL() : std::string();
    const bool blank = location.find(AboutBlank) != std::string::npos;
    pageKeeper_->ProcessTerminated(why, blank ? std::string() : location);
}

void TForm2::WebBrowser1CertificateRefused(const std::string& url,
                                           browser::CertificateProblems problems) {
    pageKeeper_->CertificateRefused(url, problems);
}

void TForm2::WebBrowser1LoadFailed(const std::string& url, browser::LoadFailure why) {
    pageKeeper_->LoadFailed(url, why);
}

void TForm2::RefreshGame() {
    const std::string location = WebBrowser1->LocationURL();
    if (location.find(AboutBlank) != std::string::npos) return;
    // The player asks for the page: a crash loop behind it is theirs to try again, and a page
    // that could not be loaded is tried now.
    pageKeeper_->PlayerReloads();
    // A fresh navigation to the address: a page reached by a form post is not posted again.
    WebBrowser1->Navigate(location);
}

void TForm2::AEMessage(const platform::Msg& msg, bool& handled) {
    using Verdict = core::GameFilterVerdict;
    auto& application = services_.application;
    const auto verdict = core::GameFilterVerdictFor(
        msg, application.IsKeyDown(platform::vk::Control),
        application.IsChild(WebBrowser1->Handle(), msg.target), GameOpened);
    if (verdict == Verdict::LeaveAlone) return;
    if (verdict == Verdict::Swallow) {
        handled = true;
        return;
    }
    // A key aimed at the page goes there now; the engine handles its own accelerators.
    const bool pageTookIt = application.DeliverToWindow(WebBrowser1->Handle(), msg);
    switch (verdict) {
        case Verdict::DeliverToPage:
            handled = pageTookIt;
            break;
        case Verdict::DeliverThenPassOn:
            handled = false;
            break;
        case Verdict::DeliverThenRefresh:
            handled = true;
            RefreshGame();
            break;
        case Verdict::DeliverThenToggleTray:
            handled = true;
            ToggleTray();
            break;
        default:
            break;
    }
}

void TForm2::ToggleTray() {
    if (form_->Visible()) {
        HideToTray();
    } else {
        ShowFromTray();
    }
}

void TForm2::ShowFromTray() {
    form_->BringToFront();
    TrayIcon1->SetVisible(false);
    SetPutAway(false);
}

void TForm2::FormRestore() {
    // Where there is no tray the player's hide minimises, and the taskbar brings it back.
    if (putAway_) SetPutAway(false);
}

void TForm2::SetPutAway(bool away) {
    putAway_ = away;
    // The player's way to make the game go quiet at once; the page's own muting is its own.
    WebBrowser1->SetMuted(away);
    pageKeeper_->SetInSight(!away);
}

void TForm2::TrayIcon1Click() {
    ShowFromTray();
}

void TForm2::N1Click() {
    RefreshGame();
}

void TForm2::N2Click() {
    HideToTray();
}

void TForm2::HideToTray() {
    SetPutAway(true);
    // Only to an icon the desktop shows: without one, the window is minimised instead, so the
    // player can always get it back.
    if (!TrayIcon1->CanShow()) {
        form_->Minimize();
        return;
    }
    TrayIcon1->SetVisible(true);
    form_->Hide();
}

void TForm2::N4Click() {
    SetWindowMode(core::WindowMode::Restore);
}

void TForm2::N6Click() {
    EndProgram();
}

void TForm2::N7Click() {
    ShowFromTray();
}

int TForm2::DeleteIECache() {
    // Runs to its end inside the command; a store that refuses the walk has walked nothing.
    return cache::PurgeCache(services_.browsers.SiteData()).value_or(0);
}

void TForm2::ExitGame() {
    // A player who clicks close by mistake should not lose the game.
    if (channel_.rules.asksBeforeExit &&
        !services_.application.AskYesNo(form_->Handle(), Label2->Caption(), Label3->Caption())) {
        return;
    }
    EndProgram();
}

void TForm2::EndProgram() {
    WebBrowser1->Stop();
    form_->Close();
}

bool TForm2::FormCloseQuery() {
    // The window is not closed: the whole program ends. It leaves its loop and returns 0, and on
    // the way out the engine writes what it keeps on disk, so a login survives.
    WebBrowser1->Stop();
    WebBrowser1->Navigate(AboutBlank);
    services_.application.Terminate();
    return false;
}
