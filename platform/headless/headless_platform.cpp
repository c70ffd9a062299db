/*
 * Carries out the parts of the in-memory platform that need more than storing a value: the window
 * tree, closing a form, timers, network watches and the toolkit's factories. Timers and watches
 * live in maps of the application under numbers from one counter, and the Subscription given to
 * the caller erases its entry when it is destroyed. No callback runs on its own: AdvanceTime,
 * NetworkComesBack, Run and Dispatch call them on the caller's stack, so callbacks may change the
 * maps in mid-loop.
 */
#include "platform/headless/headless_platform.h"

namespace platform::headless {

Bitmap MakeBitmap(int width, int height, std::string name) {
    return Bitmap(std::make_shared<HeadlessBitmap>(width, height, std::move(name)));
}

std::string BitmapName(const Bitmap& bitmap) {
    // A null data pointer and data of another class both fail the cast and give the empty name.
    const auto* data = dynamic_cast<const HeadlessBitmap*>(bitmap.Data());
    return data ? data->Name() : std::string{};
}

bool ControlTree::IsChild(WindowHandle parent, WindowHandle child) const {
    if (!parent || !child) return false;
    // Climbs from the child through its ancestors, so a grandchild counts too. The search starts
    // at the child's parent, so a window isn't its own child. A form's parent is null, which has
    // no entry and ends the climb.
    for (auto it = parents_.find(child); it != parents_.end(); it = parents_.find(it->second)) {
        if (it->second == parent) return true;
    }
    return false;
}

HeadlessForm::HeadlessForm(ControlTree& tree, HeadlessApplication& application, const Rect& bounds)
    : HeadlessControl(tree, nullptr, bounds), application_(application) {
    // Controls start visible; a form has to be shown first.
    SetVisible(false);
}

void HeadlessForm::Close() {
    // A refusal leaves the form as it was. Without a handler the form closes.
    if (OnCloseQuery && !OnCloseQuery()) return;
    SetVisible(false);
    closed_ = true;
    if (application_.MainForm() == this) application_.Terminate();
}

void HeadlessApplication::SetMainForm(Form& form) {
    // The first form stays the main one; later calls change nothing.
    if (!mainForm_) mainForm_ = &form;
}

void HeadlessApplication::Run() {
    ran_ = true;
    if (mainForm_) mainForm_->Show();
    if (onRun) onRun();
}

// Cancels its timer or watch when dropped.
class HeadlessApplication::Handle : public Subscription {
  public:
    Handle(HeadlessApplication& application, std::uint64_t id)
        : application_(application), id_(id) {}
    ~Handle() override {
        // Both maps draw on the same counter, so the number is in at most one of them. For a timer
        // that has already fired, both calls find nothing.
        application_.timers_.erase(id_);
        application_.networkWatches_.erase(id_);
    }

  private:
    HeadlessApplication& application_;
    std::uint64_t id_;
};

std::unique_ptr<Subscription> HeadlessApplication::StartTimer(std::uint32_t ms,
                                                              std::function<void()> fired) {
    const std::uint64_t id = nextId_++;
    timers_[id] = {tickCount + ms, ms, std::move(fired)};
    return std::make_unique<Handle>(*this, id);
}

std::unique_ptr<Subscription> HeadlessApplication::WatchNetwork(std::function<void()> usable) {
    const std::uint64_t id = nextId_++;
    networkWatches_[id] = std::move(usable);
    return std::make_unique<Handle>(*this, id);
}

void HeadlessApplication::AdvanceTime(std::uint32_t ms) {
    const std::uint32_t end = tickCount + ms;
    for (;;) {
        // The timer due first (the one started first among equals) that is due by the end.
        auto next = timers_.end();
        for (auto it = timers_.begin(); it != timers_.end(); ++it) {
            // Distances from the present are compared, not due times, so the order survives the
            // 32-bit clock wrapping round. From 1000 with 500 to pass, a timer due at 1200 is 200
            // away and fires; one due at 1600 is 600 away and waits.
            if (it->second.due - tickCount > end - tickCount) continue;
            if (next == timers_.end() || it->second.due - tickCount < next->second.due - tickCount)
                next = it;
        }
        if (next == timers_.end()) break;
        // The clock moves before the call, so a timer started by the callback counts from this
        // moment and can still fire in this same run.
        tickCount = next->second.due;
        // A timer fires once; what it calls may start or cancel others.
        auto fired = std::move(next->second.fired);
        timers_.erase(next);
        fired();
    }
    tickCount = end;
}

void HeadlessApplication::NetworkComesBack() {
    // A watch may be dropped, or another made, by what an earlier one calls.
    std::vector<std::uint64_t> ids;
    for (const auto& [id, usable] : networkWatches_) ids.push_back(id);
    for (const auto id : ids) {
        const auto it = networkWatches_.find(id);
        if (it == networkWatches_.end()) continue;
        // A copy, because the callback may drop its own watch and so destroy the stored function
        // while it runs.
        auto usable = it->second;
        usable();
    }
}

std::vector<std::uint32_t> HeadlessApplication::PendingTimers() const {
    std::vector<std::uint32_t> pauses;
    for (const auto& [id, timer] : timers_) pauses.push_back(timer.pause);
    return pauses;
}

std::string HeadlessApplication::ToAnsiText(const std::string& utf8) const {
    std::string ansi;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        // In UTF-8 a byte of the form 10xxxxxx continues a character. "é" is C3 A9: C3 gives the
        // '?' and A9 gives nothing.
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte < 0x80) {
            ansi += utf8[i];
        } else if ((byte & 0xC0) != 0x80) {
            ansi += '?';  // one replacement per character, not per byte
        }
    }
    return ansi;
}

bool HeadlessApplication::Dispatch(const Msg& msg) {
    bool handled = false;
    if (filter_) filter_(msg, handled);
    return handled;
}

std::unique_ptr<Form> HeadlessToolkit::CreateForm(const Rect& bounds) {
    auto form = std::make_unique<HeadlessForm>(application_.tree, application_, bounds);
    // The caller owns the form; the list only points to it.
    forms.push_back(form.get());
    return form;
}

std::unique_ptr<Panel> HeadlessToolkit::CreatePanel(Container& parent, const Rect& bounds) {
    return std::make_unique<HeadlessPanel>(application_.tree, parent.Handle(), bounds);
}

std::unique_ptr<Label> HeadlessToolkit::CreateLabel(Container& parent, const Rect& bounds) {
    return std::make_unique<HeadlessLabel>(application_.tree, parent.Handle(), bounds);
}

std::unique_ptr<Edit> HeadlessToolkit::CreateEdit(Container& parent, const Rect& bounds) {
    return std::make_unique<HeadlessEdit>(application_.tree, parent.Handle(), bounds);
}

std::unique_ptr<PushButton> HeadlessToolkit::CreatePushButton(Container& parent,
                                                              const Rect& bounds) {
    return std::make_unique<HeadlessPushButton>(application_.tree, parent.Handle(), bounds);
}

std::unique_ptr<CheckBox> HeadlessToolkit::CreateCheckBox(Container& parent, const Rect& bounds) {
    return std::make_unique<HeadlessCheckBox>(application_.tree, parent.Handle(), bounds);
}

std::unique_ptr<ListBox> HeadlessToolkit::CreateListBox(Container& parent, const Rect& bounds) {
    return std::make_unique<HeadlessListBox>(application_.tree, parent.Handle(), bounds);
}

std::unique_ptr<ImageView> HeadlessToolkit::CreateImageView(Container& parent, const Rect& bounds) {
    return std::make_unique<HeadlessImageView>(application_.tree, parent.Handle(), bounds);
}

std::unique_ptr<GraphicSurface> HeadlessToolkit::CreateGraphicSurface(Container& parent,
                                                                      const Rect& bounds) {
    return std::make_unique<HeadlessGraphicSurface>(application_.tree, parent.Handle(), bounds);
}

std::unique_ptr<PopupMenu> HeadlessToolkit::CreatePopupMenu() {
    auto menu = std::make_unique<HeadlessPopupMenu>();
    menus.push_back(menu.get());
    return menu;
}

std::unique_ptr<TrayIcon> HeadlessToolkit::CreateTrayIcon() {
    auto icon = std::make_unique<HeadlessTrayIcon>();
    trayIcons.push_back(icon.get());
    return icon;
}

Bitmap HeadlessToolkit::LoadBitmap(const std::string& name) {
    // No file is read: the picture is 0 by 0 and carries just its name, which BitmapName gives
    // back.
    return MakeBitmap(0, 0, name);
}

}  // namespace platform::headless
