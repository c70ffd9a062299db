#include "cache/clean_cache.h"

#include "platform/toolkit.h"

TForm3::TForm3(forms::Services services) : form_(services.toolkit.CreateForm({0, 0, 330, 337})) {
    form_->SetCaption("清理缓存");
}
