/*
 * Implements the controls, the application and the toolkit as plain objects whose state a test
 * reads back through public fields and accessors. HeadlessToolkit makes the controls for one
 * HeadlessApplication, and each control built on HeadlessControl enters itself in that
 * application's ControlTree, which IsChild and DeliverToWindow consult. Input goes the other way:
 * calls such as Click, LoseHost or Dispatch run the callbacks that the code under test has set.
 * Time stands still until AdvanceTime is called. The application has to outlive the toolkit, the
 * forms and the subscriptions, which keep references to it.
 */
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/controls.h"
#include "platform/toolkit.h"

// An in-memory platform for unit tests: controls keep their state, nothing is drawn, and the
// test plays the part of the user and the window system.
namespace platform::headless {

// Holds a size and a name but no pixels, so tests tell pictures apart by name.
class HeadlessBitmap : public BitmapData {
  public:
    HeadlessBitmap(int width, int height, std::string name)
        : width_(width), height_(height), name_(std::move(name)) {}
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    const std::string& Name() const { return name_; }

  private:
    int width_;
    int height_;
    std::string name_;
};

Bitmap MakeBitmap(int width, int height, std::string name = {});
// The name a headless picture was made or loaded with; empty for the empty picture.
std::string BitmapName(const Bitmap& bitmap);

// Who holds whom: answers IsChild for the application.
class ControlTree {
  public:
    // Assignment replaces an older entry, so a control built at the address of a destroyed one
    // gets its own parent. Nothing else takes entries out.
    void Add(WindowHandle child, WindowHandle parent) { parents_[child] = parent; }
    bool IsChild(WindowHandle parent, WindowHandle child) const;

  private:
    std::map<WindowHandle, WindowHandle> parents_;
};

// The state that windowed controls share, put on top of whichever control interface is given as
// Base. Menus, menu items and tray icons do without it, as they have no bounds and no place in the
// tree.
template <typename Base>
class HeadlessControl : public Base {
  public:
    HeadlessControl(ControlTree& tree, WindowHandle parent, const Rect& bounds) : bounds_(bounds) {
        // Registering here means that a control is known to IsChild as soon as it exists,
        // whichever factory made it. A null parent marks the top of a tree.
        tree.Add(this, parent);
    }
    void SetBounds(const Rect& bounds) override { bounds_ = bounds; }
    Rect Bounds() const override { return bounds_; }
    void SetVisible(bool visible) override { visible_ = visible; }
    bool Visible() const override { return visible_; }
    // The handle is the control's own address, the same value that the constructor put in the
    // tree. A control therefore has to stay where it was built.
    WindowHandle Handle() const override { return this; }

  private:
    Rect bounds_;
    bool visible_ = true;
};

class HeadlessApplication;

// A top-level window that records what is asked of it. Repeated requests are either counted, as
// with moveDrags, or kept in a list, as with busyCursor; for the others the last value wins.
class HeadlessForm : public HeadlessControl<Form> {
  public:
    HeadlessForm(ControlTree& tree, HeadlessApplication& application, const Rect& bounds);
    void SetCaption(const std::string& caption) override { caption_ = caption; }
    std::string Caption() const override { return caption_; }
    void SetColor(Color color) override { color_ = color; }
    void SetTransparentColor(Color key) override { transparentColor_ = key; }
    void SetIcon(const Bitmap& icon) override { icon_ = icon; }
    void Close() override;
    // Leaves Visible() alone: a minimised form still counts as visible.
    void Minimize() override { minimized = true; }
    // Undoes both ways of being out of sight, hidden and minimised, and unlike RestoreFromTaskbar
    // it doesn't call OnRestore.
    void BringToFront() override {
        SetVisible(true);
        minimized = false;
    }
    void SetMinimumSize(int width, int height) override { minimumSize = {width, height}; }
    // The player brings the minimised window back from the taskbar.
    void RestoreFromTaskbar() {
        // Cleared before the callback, so that OnRestore already finds the form restored.
        minimized = false;
        if (OnRestore) OnRestore();
    }
    void BeginMoveDrag() override { ++moveDrags; }
    void SetFont(const std::string& family, int pixels) override { font = {family, pixels}; }
    void SetDialogFrame(const std::string& family, int pixels) override {
        dialogFont = {family, pixels};
    }
    // Adds an entry for each call, even when the state stays the same: true, true, false leaves
    // three entries.
    void SetBusyCursor(bool busy) override { busyCursor.push_back(busy); }
    void SetTabOrder(const std::vector<Control*>& order) override { tabOrder = order; }

    // The form's font, once one is set.
    std::optional<std::pair<std::string, int>> font;
    // The dialog font, once the form is a dialog.
    std::optional<std::pair<std::string, int>> dialogFont;
    // Every change of the cursor, in order.
    std::vector<bool> busyCursor;
    // Points to controls owned elsewhere, so read it only while they live.
    std::vector<Control*> tabOrder;

    Color color() const { return color_; }
    bool minimized = false;
    std::pair<int, int> minimumSize{0, 0};
    int moveDrags = 0;
    // Empty until a key colour is set, which keeps "none" apart from any real colour.
    std::optional<Color> transparentColor() const { return transparentColor_; }
    // Set by a Close that wasn't refused. The object itself lives on, so a test can still look at
    // it afterwards.
    bool closed() const { return closed_; }

  private:
    HeadlessApplication& application_;
    std::string caption_;
    Color color_{};
    std::optional<Color> transparentColor_;
    Bitmap icon_;
    bool closed_ = false;
};

class HeadlessPanel : public HeadlessControl<Panel> {
  public:
    using HeadlessControl::HeadlessControl;
    void SetColor(Color color) override { color_ = color; }
    // Only counts the requests; a panel has no paint callback to run.
    void Refresh() override { ++refreshes; }
    Color color() const { return color_; }
    int refreshes = 0;

  private:
    Color color_{};
};

class HeadlessMenuItem : public MenuItem {
  public:
    HeadlessMenuItem(std::string caption, std::string shortcutText)
        : caption_(std::move(caption)), shortcut(std::move(shortcutText)) {}
    void SetCaption(const std::string& caption) override { caption_ = caption; }
    std::string Caption() const override { return caption_; }
    void SetVisible(bool visible) override { visible_ = visible; }
    bool Visible() const override { return visible_; }
    // Runs the callback whether or not the item is visible, so a test that cares checks Visible()
    // first.
    void Click() {
        if (OnClick) OnClick();
    }

  private:
    std::string caption_;
    bool visible_ = true;

  public:
    // Fixed when the item is made; only the caption and the visibility can change later.
    const std::string shortcut;
};

class HeadlessPopupMenu : public PopupMenu {
  public:
    MenuItem& AddItem(const std::string& caption, const std::string& shortcut) override {
        // Each item has its own allocation, so the reference returned here stays good while the
        // vector grows.
        items.push_back(std::make_unique<HeadlessMenuItem>(caption, shortcut));
        return *items.back();
    }
    // Returns at once and only notes the place. A test picks an item by calling its Click.
    void Popup(Point screen) override { popups.push_back(screen); }

    std::vector<std::unique_ptr<HeadlessMenuItem>> items;
    std::vector<Point> popups;
};

class HeadlessTrayIcon : public TrayIcon {
  public:
    void SetIcon(const Bitmap& picture) override { icon = picture; }
    void AddIconSize(const Bitmap& picture) override { largerIcons.push_back(picture); }
    bool CanShow() const override { return canShow; }
    // The player's left click, and the desktop's tray going away.
    void Click() {
        if (OnClick) OnClick();
    }
    void LoseHost() {
        // Set before the callback, so OnHostLost already sees CanShow() as false. A hidden icon
        // loses its host without a call, and visible_ stays as it was in either case.
        canShow = false;
        if (visible_ && OnHostLost) OnHostLost();
    }
    void SetHint(const std::string& text) override { hint = text; }
    void SetVisible(bool visible) override { visible_ = visible; }
    bool Visible() const override { return visible_; }
    void SetPopupMenu(PopupMenu* popup) override { menu = popup; }

    Bitmap icon;
    std::vector<Bitmap> largerIcons;
    bool canShow = true;
    std::string hint;
    // Not owned: the menu has to live as long as it is used through this pointer.
    PopupMenu* menu = nullptr;

  private:
    bool visible_ = false;
};

class HeadlessLabel : public HeadlessControl<Label> {
  public:
    using HeadlessControl::HeadlessControl;
    void SetCaption(const std::string& caption) override { caption_ = caption; }
    std::string Caption() const override { return caption_; }
    void SetFontColor(Color color) override { fontColor_ = color; }
    void SetWordWrap(bool wrap) override { wordWrap = wrap; }
    bool wordWrap = false;

  private:
    std::string caption_;
    Color fontColor_{};
};

class HeadlessEdit : public HeadlessControl<Edit> {
  public:
    using HeadlessControl::HeadlessControl;
    void SetText(const std::string& text) override {
        // Setting the text it already has is no change and calls nothing. This also ends the
        // recursion when OnChange sets the text again to the same value.
        if (text == text_) return;
        // Stored before the callback, so Text() gives the new text inside OnChange.
        text_ = text;
        if (OnChange) OnChange();
    }
    std::string Text() const override { return text_; }

  private:
    std::string text_;
};

class HeadlessPushButton : public HeadlessControl<PushButton> {
  public:
    using HeadlessControl::HeadlessControl;
    void SetCaption(const std::string& caption) override { caption_ = caption; }
    const std::string& caption() const { return caption_; }
    void SetEnabled(bool enabled) override { enabled_ = enabled; }
    bool Enabled() const override { return enabled_; }
    // A click of the player's: a disabled button takes none.
    void Click() {
        // Only enabled_ is looked at: a hidden button still takes the click.
        if (enabled_ && OnClick) OnClick();
    }

  private:
    std::string caption_;
    bool enabled_ = true;
};

class HeadlessCheckBox : public HeadlessControl<CheckBox> {
  public:
    using HeadlessControl::HeadlessControl;
    void SetCaption(const std::string& caption) override { caption_ = caption; }
    std::string Caption() const override { return caption_; }
    // Stores the state without running a callback.
    void SetChecked(bool checked) override { checked_ = checked; }
    bool Checked() const override { return checked_; }

  private:
    std::string caption_;
    bool checked_ = false;
};

class HeadlessListBox : public HeadlessControl<ListBox> {
  public:
    using HeadlessControl::HeadlessControl;
    void SetItemHeight(int height) override { itemHeight = height; }
    // Items are only appended, so Items() gives them in the order they were added, duplicates
    // included.
    void AddItem(const std::string& text) override { items_.push_back(text); }
    std::vector<std::string> Items() const override { return items_; }
    int itemHeight = 0;

  private:
    std::vector<std::string> items_;
};

class HeadlessImageView : public HeadlessControl<ImageView> {
  public:
    using HeadlessControl::HeadlessControl;
    void SetPicture(const Bitmap& picture) override { picture_ = picture; }
    void SetStretch(bool stretch) override { stretch_ = stretch; }
    const Bitmap& picture() const { return picture_; }

  private:
    Bitmap picture_;
    bool stretch_ = false;
};

// Records what is drawn; a repaint is carried out at once.
class HeadlessGraphicSurface : public HeadlessControl<GraphicSurface> {
  public:
    using HeadlessControl::HeadlessControl;
    void Draw(const Bitmap& bitmap) override { drawn.push_back(bitmap); }
    void Invalidate() override {
        // Paints before returning, so what OnPaint draws is in `drawn` right after the call. An
        // OnPaint that always calls Invalidate again would recurse without end.
        if (OnPaint) OnPaint();
    }
    // What shows now: whatever was drawn last.
    Bitmap Showing() const { return drawn.empty() ? Bitmap{} : drawn.back(); }

    // Grows with each Draw and is not trimmed, so a test can check the whole sequence and not just
    // the last picture.
    std::vector<Bitmap> drawn;
};

// Stands in for the message loop, the clock, the keyboard and the dialogs. Tests set the answers
// beforehand in public fields such as keysDown, workArea and answerYes, and read afterwards what
// was recorded.
class HeadlessApplication : public Application {
  public:
    void SetMainForm(Form& form) override;
    Form* MainForm() const override { return mainForm_; }
    void SetMessageFilter(MessageFilter filter) override { filter_ = std::move(filter); }
    void Run() override;
    // Only raises the flag; whatever is running carries on to its end.
    void Terminate() override { terminated_ = true; }
    bool Terminated() const override { return terminated_; }
    void ShowException(const std::string& message) override { exceptions.push_back(message); }
    bool AskYesNo(WindowHandle owner, const std::string& title,
                  const std::string& question) override {
        // Both lists grow together, so questionOwners[i] belongs to questions[i]. The answer comes
        // at once from answerYes, without waiting for anyone.
        questionOwners.push_back(owner);
        questions.push_back({title, question});
        return answerYes;
    }
    bool DeliverToWindow(WindowHandle window, const Msg& msg) override {
        // Takes messages for the window itself or for anything below it. For an edit on a panel on
        // a form, the form accepts the edit's message; another form returns false and nothing is
        // recorded.
        if (msg.target != window && !IsChild(window, msg.target)) return false;
        delivered.push_back(msg);
        return true;
    }
    bool IsKeyDown(std::uintptr_t virtualKey) const override {
        return keysDown.contains(virtualKey);
    }
    bool IsChild(WindowHandle parent, WindowHandle child) const override {
        return tree.IsChild(parent, child);
    }
    // The headless character set is ASCII.
    std::string ToAnsiText(const std::string& utf8) const override;
    std::string FromAnsiText(const std::string& ansi) const override { return ansi; }
    Rect WorkArea() const override { return workArea; }
    std::uint32_t TickCount() const override { return tickCount; }
    std::unique_ptr<Subscription> StartTimer(std::uint32_t ms,
                                             std::function<void()> fired) override;
    std::unique_ptr<Subscription> WatchNetwork(std::function<void()> usable) override;

    // Lets `ms` milliseconds pass, firing the timers that fall due on the way, in order.
    void AdvanceTime(std::uint32_t ms);
    // The network comes back: every watch hears of it.
    void NetworkComesBack();
    // Timers started and not yet fired or cancelled, and the pause each was started with.
    std::vector<std::uint32_t> PendingTimers() const;
    std::size_t NetworkWatches() const { return networkWatches_.size(); }

    // Offers a message to the installed filter, as the loop would; true when it was dropped.
    bool Dispatch(const Msg& msg);
    bool HasMessageFilter() const { return static_cast<bool>(filter_); }
    bool ran() const { return ran_; }

    ControlTree tree;
    std::set<std::uintptr_t> keysDown;
    Rect workArea{0, 0, 1920, 1040};
    // The clock in milliseconds. A 250 ms timer started at the initial 1000 is due at 1250.
    std::uint32_t tickCount = 1000;
    std::vector<std::string> exceptions;
    std::vector<std::pair<std::string, std::string>> questions;  // title, question
    std::vector<WindowHandle> questionOwners;  // the window each question belonged to
    bool answerYes = true;
    std::vector<Msg> delivered;
    // Called in Run, so a test can act while "the loop runs".
    std::function<void()> onRun;

  private:
    // `due` is a point on the tickCount clock and may wrap past zero, so compare it by its
    // distance from the present. `pause` keeps the length asked for, which PendingTimers reports
    // instead of the time left.
    struct Timer {
        std::uint32_t due;
        std::uint32_t pause;
        std::function<void()> fired;
    };
    class Handle;

    Form* mainForm_ = nullptr;
    MessageFilter filter_;
    bool terminated_ = false;
    bool ran_ = false;
    // By the number each was started with, so that timers due at once fire in that order.
    std::map<std::uint64_t, Timer> timers_;
    // Unlike a timer, a watch stays after it is called and hears of each return of the network
    // until its subscription is dropped.
    std::map<std::uint64_t, std::function<void()>> networkWatches_;
    // Shared by timers and watches and only counted up, so an old subscription can't erase a newer
    // entry.
    std::uint64_t nextId_ = 1;
};

// Makes the headless controls and hands them to the caller. Forms, menus and tray icons are also
// listed here so that a test can reach them; other controls are not.
class HeadlessToolkit : public Toolkit {
  public:
    explicit HeadlessToolkit(HeadlessApplication& application) : application_(application) {}

    std::unique_ptr<Form> CreateForm(const Rect& bounds) override;
    std::unique_ptr<Panel> CreatePanel(Container& parent, const Rect& bounds) override;
    std::unique_ptr<Label> CreateLabel(Container& parent, const Rect& bounds) override;
    std::unique_ptr<Edit> CreateEdit(Container& parent, const Rect& bounds) override;
    std::unique_ptr<PushButton> CreatePushButton(Container& parent, const Rect& bounds) override;
    std::unique_ptr<CheckBox> CreateCheckBox(Container& parent, const Rect& bounds) override;
    std::unique_ptr<ListBox> CreateListBox(Container& parent, const Rect& bounds) override;
    std::unique_ptr<ImageView> CreateImageView(Container& parent, const Rect& bounds) override;
    std::unique_ptr<GraphicSurface> CreateGraphicSurface(Container& parent,
                                                         const Rect& bounds) override;
    std::unique_ptr<PopupMenu> CreatePopupMenu() override;
    std::unique_ptr<TrayIcon> CreateTrayIcon() override;
    Bitmap LoadBitmap(const std::string& name) override;

    // Forms, menus and tray icons in the order they were made.
    std::vector<HeadlessForm*> forms;
    // These lists don't own what they point to, and entries stay after the caller destroys an
    // object. Use an entry only while its object lives.
    std::vector<HeadlessPopupMenu*> menus;
    std::vector<HeadlessTrayIcon*> trayIcons;

  private:
    HeadlessApplication& application_;
};

}  // namespace platform::headless
