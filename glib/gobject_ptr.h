#pragma once

#include <glib-object.h>

#include <memory>
#include <utility>

namespace glib {

// Owns one reference to a GObject.
template <typename T>
class GRef {
  public:
    GRef() = default;
    // Takes over a reference the caller already owns (a "transfer full" result).
    static GRef Adopt(T* object) { return GRef(object); }
    // Adds a reference of its own, sinking a floating one.
    static GRef Share(T* object) {
        if (object) g_object_ref_sink(object);
        return GRef(object);
    }
    GRef(const GRef&) = delete;
    GRef& operator=(const GRef&) = delete;
    GRef(GRef&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    GRef& operator=(GRef&& other) noexcept {
        if (this != &other) {
            reset();
            object_ = std::exchange(other.object_, nullptr);
        }
        return *this;
    }
    ~GRef() { reset(); }

    T* get() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }
    void reset() {
        if (object_) g_object_unref(std::exchange(object_, nullptr));
    }

  private:
    explicit GRef(T* object) : object_(object) {}
    T* object_ = nullptr;
};

// Watches a GObject without keeping it alive: empty once the object is gone.
template <typename T>
class GWeak {
  public:
    GWeak() { g_weak_ref_init(&ref_, nullptr); }
    ~GWeak() { g_weak_ref_clear(&ref_); }
    GWeak(const GWeak&) = delete;
    GWeak& operator=(const GWeak&) = delete;

    void Set(T* object) { g_weak_ref_set(&ref_, object); }
    // A reference of the caller's own to the object, or an empty one once the object is gone.
    GRef<T> Get() const { return GRef<T>::Adopt(static_cast<T*>(g_weak_ref_get(&ref_))); }

  private:
    mutable GWeakRef ref_;
};

struct GFreeDeleter {
    void operator()(void* memory) const { g_free(memory); }
};

// Owns memory from g_malloc.
template <typename T>
using GUniquePtr = std::unique_ptr<T, GFreeDeleter>;

// ---------------------------------------------------------------------------------------------
// Values that are not GObjects, each freed by its own function, and main-loop sources.

// Calls the free or unref function that goes with a GLib, GDK, cairo or WebKit value. This
// header needs GLib only, so that code without the toolkit can use it too.
template <auto Free>
struct FreeWith {
    template <typename T>
    void operator()(T* value) const {
        Free(value);
    }
};

// Owns a value that has its own free or unref function, rather than g_free or g_object_unref:
// GOwnedPtr<GUri, g_uri_unref>, GOwnedPtr<GBytes, g_bytes_unref>.
template <typename T, auto Free>
using GOwnedPtr = std::unique_ptr<T, FreeWith<Free>>;

// Owns the list's links, not what they point to.
using GListPtr = GOwnedPtr<GList, g_list_free>;

// Owns a source attached to the default main context (a timeout, an idle, a Unix signal
// watch): removes it unless it has been released first, as when it ran for the last time.
class SourceId {
  public:
    SourceId() = default;
    explicit SourceId(guint id) : id_(id) {}
    SourceId(const SourceId&) = delete;
    SourceId& operator=(const SourceId&) = delete;
    SourceId(SourceId&& other) noexcept : id_(std::exchange(other.id_, 0)) {}
    SourceId& operator=(SourceId&& other) noexcept {
        if (this != &other) {
            reset();
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    ~SourceId() { reset(); }

    explicit operator bool() const { return id_ != 0; }
    void reset() {
        if (id_) g_source_remove(std::exchange(id_, 0));
    }
    // The source is gone already (its callback returned G_SOURCE_REMOVE): forget it.
    void release() { id_ = 0; }

  private:
    guint id_ = 0;
};

}  // namespace glib
