#pragma once

#include <memory>

namespace platform {

// Pixels owned by a backend (a decoded picture). Immutable once made.
class BitmapData {
  public:
    virtual ~BitmapData() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
};

// A picture handle. Copies share the same immutable pixels, so a copy is as good as a deep
// copy; the default value is the empty 0 x 0 picture.
class Bitmap {
  public:
    Bitmap() = default;
    explicit Bitmap(std::shared_ptr<const BitmapData> data) : data_(std::move(data)) {}

    int Width() const { return data_ ? data_->Width() : 0; }
    int Height() const { return data_ ? data_->Height() : 0; }
    bool Empty() const { return Width() == 0 || Height() == 0; }
    const BitmapData* Data() const { return data_.get(); }

    friend bool operator==(const Bitmap& a, const Bitmap& b) { return a.data_ == b.data_; }

  private:
    std::shared_ptr<const BitmapData> data_;
};

}  // namespace platform
