#pragma once

// The launcher's designer names, and what they are:
//   form_                the window itself, public like the controls it holds
//   Image1, Label1       the art that cuts the window's shape; the version label hidden under it
//   Panel1, WebBrowser1  the black frame and the login page's browser inside it
//   GraphicControl11     the close button, on Panel_CloseBtn
//   GraphicControl12     the website button, on Btn_YXGW_Panel; its handler is GraphicControl1Click
//   GraphicControl13-15  recharge (on Btn_KSCZ_Panel), customer service (Panel2), forum (Panel3)
//   Edit1, Button1       the address box and its go button, shown only where the channel says
// CreateDesktopShortcut's `description` receives a folder: the shortcut step passes the desktop,
// menu and autostart folders there, and only the first call writes the file.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "browser/web_browser.h"
#include "channel/channel_table.h"
#include "controls/skin_button.h"
#include "core/channel_rules.h"
#include "forms/page_keeper.h"
#include "forms/services.h"
#include "game/game_window.h"
#include "platform/controls.h"

// The launcher: a borderless window cut to its art, with the channel's login page in a browser,
// four link buttons and a close button. It is the application's main form.
class TForm1 {
  public:
    static constexpr platform::Rect DesignBounds{360, 125, 1134, 691};
    static constexpr const char* DesignCaption = "Tessarin";
    static constexpr const char* DesignFontFamily = "Tahoma";
    static constexpr int DesignFontPixels = 11;

    TForm1(forms::Services services, const core::BuildChannel& channel);
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    void FormCreate();
    // The window that takes the game over; start-up hands it in once it exists.
    void SetGameWindow(GameWindow& game) { gameWindow_ = &game; }

    void AEMessage(const platform::Msg& msg, bool& handled);
    std::optional<platform::HitCode> HitTest(platform::Point screen) const;

    // Runs a script in the window of the page shown at this moment; nothing without a document.
    void RunScript(const std::string& script);

    void GraphicControl11Click();
    void Button1Click();

    // The four link buttons: website, recharge, customer service, forum.
    void GraphicControl1Click();
    void GraphicControl13Click();
    void GraphicControl14Click();
    void GraphicControl15Click();
    void OpenLink(const channel::LinkAction& link);

    void WebBrowser1BeforeNavigate2(browser::BeforeNavigateArgs& args);
    void WebBrowser1NavigateComplete2(const std::string& url);
    void WebBrowser1DocumentComplete();
    void WebBrowser1TitleChange(const std::string& text);
    void WebBrowser1ProcessTerminated(browser::ProcessEnd why);
    void WebBrowser1CertificateRefused(const std::string& url,
                                       browser::CertificateProblems problems);
    void WebBrowser1LoadFailed(const std::string& url, browser::LoadFailure why);

    void CreateShortcuts();
    // Writes the desktop shortcut `name` to `target` with `description`, unless the desktop
    // already has a file of that name. False only when there is no desktop directory.
    bool CreateDesktopShortcut(const std::string& target, const std::string& description,
                               const std::string& name);

    platform::Form& Form() { return *form_; }
    // The build's channel number, fixed when the window is made.
    std::int32_t ChannelId() const { return channel_.id; }

    // Controls, named as designed. Members are destroyed in reverse order, children first.
    std::unique_ptr<platform::Form> form_;
    std::unique_ptr<platform::Label> Label1;
    std::unique_ptr<platform::ImageView> Image1;
    std::unique_ptr<platform::Panel> Panel1;
    std::unique_ptr<browser::WebBrowser> WebBrowser1;
    std::unique_ptr<platform::Panel> Panel_CloseBtn;
    std::unique_ptr<TGraphicControl1> GraphicControl11;
    std::unique_ptr<platform::Panel> Btn_YXGW_Panel;
    std::unique_ptr<TGraphicControl1> GraphicControl12;
    std::unique_ptr<platform::Panel> Btn_KSCZ_Panel;
    std::unique_ptr<TGraphicControl1> GraphicControl13;
    std::unique_ptr<platform::Panel> Panel2;
    std::unique_ptr<TGraphicControl1> GraphicControl14;
    std::unique_ptr<platform::Panel> Panel3;
    std::unique_ptr<TGraphicControl1> GraphicControl15;
    std::unique_ptr<platform::Edit> Edit1;
    std::unique_ptr<platform::PushButton> Button1;

  private:
    // Blanks the launcher's page, hides the launcher for good, opens the game with `openGame`
    // and shows the game window; nothing when there is no game window to hand over to.
    void HandOverToGameWindow(const std::function<void()>& openGame);
    // Opens the channel's link in the given column of its table row, if it has one.
    void OpenChannelLink(std::optional<channel::LinkAction> channel::ChannelEntry::*column);

    forms::Services services_;
    const core::BuildChannel channel_;
    GameWindow* gameWindow_ = nullptr;
    // Made with the browser, which it outlives by nothing: the browser is a member above.
    std::unique_ptr<forms::PageKeeper> pageKeeper_;
};
