// Properties of display objects that drawing reads. A property reads and assigns like the value
// it holds (`obj->x = 5`, `obj->alpha *= 0.5`, `obj->fill = Color{...}`, `obj->fill.color`),
// and an assignment that changes the value tells its object, which then marks what drawing
// caches about it and its ancestors as changed. A structured value (a paint, a colour, a text)
// changes as a whole: assign a new one (`obj->fill = paint`), as writing one of its members in
// place (`obj->fill.color.a = 0.5`) is not seen.
#pragma once

#include <type_traits>
#include <utility>

namespace korva {

class DisplayObject;

namespace property_detail {
// Called around a change of a property of `owner` (defined with the display tree).
void willChange(DisplayObject* owner);
void changed(DisplayObject* owner);
}  // namespace property_detail

template <class T, bool = std::is_class_v<T>>
class Property;

// A number, flag or enumeration.
template <class T>
class Property<T, false> {
 public:
  Property(DisplayObject* owner, T value) : value_(value), owner_(owner) {}
  // A copy is a plain value that belongs to no object.
  Property(const Property& other) : value_(other.value_) {}
  Property& operator=(const Property& other) { return *this = other.value_; }

  Property& operator=(T value) {
    if (value_ == value) return *this;
    if (owner_) property_detail::willChange(owner_);
    value_ = value;
    if (owner_) property_detail::changed(owner_);
    return *this;
  }
  operator T() const { return value_; }  // NOLINT(google-explicit-constructor)
  T get() const { return value_; }

  template <class U>
  Property& operator+=(const U& d) {
    return *this = static_cast<T>(value_ + d);
  }
  template <class U>
  Property& operator-=(const U& d) {
    return *this = static_cast<T>(value_ - d);
  }
  template <class U>
  Property& operator*=(const U& d) {
    return *this = static_cast<T>(value_ * d);
  }
  template <class U>
  Property& operator/=(const U& d) {
    return *this = static_cast<T>(value_ / d);
  }

 private:
  T value_;
  DisplayObject* owner_ = nullptr;
};

// A structured value: its members read as the value's own (`obj->fill.kind`).
template <class T>
class Property<T, true> : public T {
 public:
  Property(DisplayObject* owner, T value) : T(std::move(value)), owner_(owner) {}
  Property(const Property& other) : T(other.get()) {}
  // A plain value made from a pointer (a text from a literal), so that `c ? img->file : ""`
  // reads as it does for a string.
  template <class P>
  requires std::is_pointer_v<std::decay_t<P>> && std::is_constructible_v<T, P> Property(P&& p)
      : T(std::forward<P>(p)) {}  // NOLINT(google-explicit-constructor)
  Property& operator=(const Property& other) { return *this = other.get(); }
  template <class P>
  requires std::is_pointer_v<std::decay_t<P>> && std::is_constructible_v<T, P> Property& operator=(
      P&& p) {
    return *this = T(std::forward<P>(p));
  }

  Property& operator=(const T& value) {
    if (get() == value) return *this;
    if (owner_) property_detail::willChange(owner_);
    T::operator=(value);
    if (owner_) property_detail::changed(owner_);
    return *this;
  }
  Property& operator=(T&& value) {
    if (get() == value) return *this;
    if (owner_) property_detail::willChange(owner_);
    T::operator=(std::move(value));
    if (owner_) property_detail::changed(owner_);
    return *this;
  }
  const T& get() const { return *this; }

 private:
  DisplayObject* owner_ = nullptr;
};

}  // namespace korva
