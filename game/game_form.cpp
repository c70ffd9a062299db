#include "game/game_form.h"

#include "platform/toolkit.h"

TForm2::TForm2(platform::Services services)
    : form_(services.toolkit.CreateForm({0, 0, 1000, 650})) {
    form_->SetCaption("Tessarin");
    form_->SetColor(platform::colors::Black);
}
