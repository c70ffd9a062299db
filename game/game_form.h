#pragma once

// The game window's designer names, and what they are:
//   form_                the window itself, public like the controls it holds
//   Panel1               the title bar: Image3 its background, Panel4 the logo (Image1) and the
//                        page's title (Label1), Panel3 the buttons
//   GraphicControl14/13  menu, minimise; GraphicControl12/15 maximise and restore, which share a
//                        spot; GraphicControl11 close
//   Panel2, WebBrowser1  the game page's frame and its browser
//   PopupMenu1           the title bar's menu: N1 refresh (F5), N2 hide to the tray (F9), N3 clear
//                        the cache, N4 restore and N5 exit (both hidden)
//   TrayIcon1            the tray icon; PopupMenu2 its menu: N6 exit at once, N7 show the window
//   Label2, Label3       the exit question's caption and text, never shown themselves

#include <cstdint>
#include <memory>
#include <string>

#include "browser/web_browser.h"
#include "controls/skin_button.h"
#include "core/channel_rules.h"
#include "core/game_window_rules.h"
#include "forms/page_keeper.h"
#include "forms/services.h"
#include "game/game_window.h"
#include "platform/controls.h"
#include "platform/menus.h"

// The game window: a borderless window with a title bar of its own that hosts the game page
// once the launcher hands the game over. It is made hidden at start.
class TForm2 : public GameWindow {
  public:
    static constexpr const char* DesignCaption = "Tessarin";
    static constexpr const char* DesignFontFamily = "Tahoma";
    static constexpr int DesignFontPixels = 11;
    static constexpr int TitleHeight = 30;
    static constexpr int FramePadding = 2;

    TForm2(forms::Services services, const core::BuildChannel& channel);
    TForm2(const TForm2&) = delete;
    TForm2& operator=(const TForm2&) = delete;

    void FormCreate();
    void FormResize();

    // Shows the window; the first time, centred in the work area.
    void Show() override;

    // 0 restores, 1 fills the work area, 2 toggles; any other number changes nothing.
    void SetWindowMode(int mode);
    void SetWindowMode(core::WindowMode mode);
    void FitBrowser();

    void OpenGameNavigation(const std::string& url, const browser::NavigationData& data) override;
    void OpenGameUrl(const std::string& url) override;
    void RefreshGame();
    // Empties the browser's cache, cookies and stored state excepted; returns the number of
    // the store's records walked.
    int DeleteIECache();
    void ExitGame();
    bool FormCloseQuery();

    void AEMessage(const platform::Msg& msg, bool& handled);
    std::optional<platform::HitCode> HitTest(platform::Point screen) const;

    void WebBrowser1NavigateComplete2(const std::string& url);
    void WebBrowser1DocumentComplete();
    void WebBrowser1DownloadComplete();
    void WebBrowser1TitleChange(const std::string& text);
    void WebBrowser1ProcessTerminated(browser::ProcessEnd why);
    void WebBrowser1CertificateRefused(const std::string& url,
                                       browser::CertificateProblems problems);
    void WebBrowser1LoadFailed(const std::string& url, browser::LoadFailure why);
    // The window is back from being minimised.
    void FormRestore();
    void Panel1Paint();
    void Panel1MouseDown(platform::MouseButton button);
    void Panel1DblClick();
    void Panel1Enter();
    void GraphicControl11Click();
    void GraphicControl12Click();
    void GraphicControl13Click();
    void GraphicControl14Click();
    void GraphicControl15Click();
    void TrayIcon1Click();
    void N1Click();
    void N2Click();
    void N4Click();
    void N6Click();
    void N7Click();

    platform::Form& Form() { return *form_; }
    // The build's channel number, fixed when the window is made.
    std::int32_t ChannelId() const { return channel_.id; }

    // State, named as the window has always named it.
    bool GameOpened = false;
    bool IsMaximized = false;
    int WorkAreaWidth = 0;
    int WorkAreaHeight = 0;
    std::uint32_t LastTitleRefresh = 0;

    // Controls. Members are destroyed in reverse order, children first.
    std::unique_ptr<platform::Form> form_;
    std::unique_ptr<platform::Label> Label2;
    std::unique_ptr<platform::Label> Label3;
    std::unique_ptr<platform::Panel> Panel1;
    std::unique_ptr<platform::ImageView> Image3;
    std::unique_ptr<platform::Panel> Panel3;
    std::unique_ptr<TGraphicControl1> GraphicControl14;
    std::unique_ptr<TGraphicControl1> GraphicControl13;
    std::unique_ptr<TGraphicControl1> GraphicControl12;
    std::unique_ptr<TGraphicControl1> GraphicControl15;
    std::unique_ptr<TGraphicControl1> GraphicControl11;
    std::unique_ptr<platform::Panel> Panel4;
    std::unique_ptr<platform::ImageView> Image1;
    std::unique_ptr<platform::Label> Label1;
    std::unique_ptr<platform::Panel> Panel2;
    std::unique_ptr<browser::WebBrowser> WebBrowser1;
    std::unique_ptr<platform::PopupMenu> PopupMenu1;
    platform::MenuItem* N1 = nullptr;
    platform::MenuItem* N2 = nullptr;
    platform::MenuItem* N3 = nullptr;
    platform::MenuItem* N4 = nullptr;
    platform::MenuItem* N5 = nullptr;
    std::unique_ptr<platform::PopupMenu> PopupMenu2;
    platform::MenuItem* N6 = nullptr;
    platform::MenuItem* N7 = nullptr;
    std::unique_ptr<platform::TrayIcon> TrayIcon1;

  private:
    std::unique_ptr<TGraphicControl1> MakeTitleButton(int left, const std::string& name,
                                                      void (TForm2::*click)());
    void Layout();
    // Both openings: the game window's filter takes over, the page loads with the navigation
    // (the intercepted one with its body, or a plain one to the address) and the channel's and
    // the address's options apply.
    void OpenGame(const std::string& url, const browser::NavigationData* interceptedNavigation);
    void InstallMessageFilter();
    void ApplyWindowOptions(const std::string& address);
    void ApplyRegionalCaptions();
    void ToggleTray();
    void ShowFromTray();
    void HideToTray();
    // The player puts the game out of sight, or takes it back: out of sight, it is silent and
    // its page is not tried again.
    void SetPutAway(bool away);
    void EndProgram();

    forms::Services services_;
    const core::BuildChannel channel_;
    bool shownBefore_ = false;
    // Put out of sight by F9 or the menu, until the player takes it back.
    bool putAway_ = false;
    std::unique_ptr<forms::PageKeeper> pageKeeper_;
};
