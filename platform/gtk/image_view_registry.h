#pragma once

#include <gtk/gtk.h>

#include <unordered_map>

namespace platform::gtk {

class GtkImageView;

// The image views that exist, by their widget: a shaped form asks which of its children are
// pictures, whose pixels outline it. The toolkit owns the registry; an image view is in it
// from its construction to its destruction.
class ImageViewRegistry {
  public:
    void Add(const GtkWidget* widget, const GtkImageView& view) { views_[widget] = &view; }
    void Remove(const GtkWidget* widget) { views_.erase(widget); }
    // The image view shown by `widget`, or null if it shows something else.
    const GtkImageView* Find(const GtkWidget* widget) const {
        const auto found = views_.find(widget);
        return found == views_.end() ? nullptr : found->second;
    }

  private:
    std::unordered_map<const GtkWidget*, const GtkImageView*> views_;
};

}  // namespace platform::gtk
