#include "cache/clean_cache.h"

#include "browser/web_browser.h"
#include "cache/cache_purge.h"
#include "core/confirmation_word.h"
#include "platform/toolkit.h"

namespace {

// The dialog's client size and the colour of a dialog's face.
constexpr int ClientWidth = 330;
constexpr int ClientHeight = 337;
constexpr platform::Color ButtonFace{240, 240, 240};

}  // namespace

TForm3::TForm3(forms::Services services) : services_(services) {
    auto& toolkit = services_.toolkit;
    form_ = toolkit.CreateForm({0, 0, ClientWidth, ClientHeight});
    form_->SetCaption("清理缓存");
    form_->SetColor(ButtonFace);
    form_->SetDialogFrame("Tahoma", 16);

    CheckBox2 = toolkit.CreateCheckBox(*form_, {184, 32, 137, 17});
    CheckBox2->SetCaption("清理Flash缓存");
    CheckBox2->SetChecked(true);
    CheckBox1 = toolkit.CreateCheckBox(*form_, {23, 32, 145, 17});
    CheckBox1->SetCaption("清理浏览器缓存");
    CheckBox1->SetChecked(false);

    Label1 = toolkit.CreateLabel(*form_, {23, 76, 288, 38});
    Label1->SetWordWrap(true);
    Label1->SetCaption("该操作会删除缓存中所有的文件和状态，是否继续清理缓存？");
    Label2 = toolkit.CreateLabel(*form_, {23, 120, 222, 19});
    Label2->SetWordWrap(true);
    Label2->SetCaption("若继续，在输入框中输入\"YES\":");

    Edit1 = toolkit.CreateEdit(*form_, {24, 160, 161, 27});
    Edit1->OnChange = [this] { Edit1Change(); };
    Button1 = toolkit.CreatePushButton(*form_, {191, 156, 120, 35});
    Button1->SetCaption("清理缓存");
    Button1->SetEnabled(false);
    Button1->OnClick = [this] { Button1Click(); };

    ListBox1 = toolkit.CreateListBox(*form_, {24, 203, 287, 106});
    ListBox1->SetItemHeight(19);

    form_->SetTabOrder(
        {CheckBox2.get(), CheckBox1.get(), Edit1.get(), Button1.get(), ListBox1.get()});
}

void TForm3::Edit1Change() {
    const std::string text = Edit1->Text();
    Button1->SetEnabled(core::CharacterCount(text) == 3 && core::ConfirmsClearing(text));
}

void TForm3::Button1Click() {
    if (!core::ConfirmsClearing(Edit1->Text())) return;
    // The dialog does not respond while the purge runs; the busy cursor says so.
    form_->SetBusyCursor(true);
    if (CheckBox1->Checked()) {
        // A store that refused the walk cleaned nothing, and the list does not say otherwise.
        if (cache::PurgeCache(services_.browsers.SiteData())) ListBox1->AddItem(BrowserCleaned);
    }
    // There is no Flash any more: nothing of it is kept, so there is nothing to remove.
    if (CheckBox2->Checked()) ListBox1->AddItem(FlashCleaned);
    form_->SetBusyCursor(false);
}
