// The object type of the app's JSON values: the keys stay in the order they came (documents are
// shown in the service's order), and an object of more than a few keys is indexed by a hash of
// its keys, so that a lookup or an insertion costs the same whatever the object's size and a
// document of 100,000 keys parses in time linear in its length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

namespace korva {

template <class Key, class T, class IgnoredLess = std::less<Key>,
          class Allocator = std::allocator<std::pair<const Key, T>>>
class IndexedMap {
 public:
  using key_type = Key;
  using mapped_type = T;
  using Container = std::vector<std::pair<const Key, T>, Allocator>;
  using value_type = typename Container::value_type;
  using iterator = typename Container::iterator;
  using const_iterator = typename Container::const_iterator;
  using size_type = typename Container::size_type;
  using difference_type = typename Container::difference_type;
  using allocator_type = Allocator;
  using key_compare = std::equal_to<>;

  // Objects below this size are searched in order: cheaper than hashing for a few keys.
  static constexpr size_type kIndexFrom = 12;

  IndexedMap() = default;
  explicit IndexedMap(const Allocator& alloc) : items_(alloc) {}
  template <class It>
  IndexedMap(It first, It last, const Allocator& alloc = Allocator()) : items_(alloc) {
    insert(first, last);
  }
  IndexedMap(std::initializer_list<value_type> init, const Allocator& alloc = Allocator())
      : items_(alloc) {
    insert(init.begin(), init.end());
  }
  IndexedMap(const IndexedMap& other) : items_(other.items_), slots_(other.slots_) {}
  IndexedMap(IndexedMap&& other) noexcept
      : items_(std::move(other.items_)), slots_(std::move(other.slots_)) {
    other.items_.clear();
    other.slots_.clear();
  }
  IndexedMap& operator=(const IndexedMap& other) {
    if (this != &other) {
      items_.clear();
      for (const auto& item : other.items_) items_.emplace_back(item.first, item.second);
      slots_ = other.slots_;
    }
    return *this;
  }
  IndexedMap& operator=(IndexedMap&& other) noexcept {
    if (this != &other) {
      items_ = std::move(other.items_);
      slots_ = std::move(other.slots_);
      other.items_.clear();
      other.slots_.clear();
    }
    return *this;
  }

  // --- the sequence, in insertion order ----------------------------------------------------
  iterator begin() noexcept { return items_.begin(); }
  iterator end() noexcept { return items_.end(); }
  const_iterator begin() const noexcept { return items_.begin(); }
  const_iterator end() const noexcept { return items_.end(); }
  const_iterator cbegin() const noexcept { return items_.cbegin(); }
  const_iterator cend() const noexcept { return items_.cend(); }
  size_type size() const noexcept { return items_.size(); }
  bool empty() const noexcept { return items_.empty(); }
  size_type max_size() const noexcept { return items_.max_size(); }
  size_type capacity() const noexcept { return items_.capacity(); }
  void reserve(size_type n) { items_.reserve(n); }
  void clear() noexcept {
    items_.clear();
    slots_.clear();
  }
  allocator_type get_allocator() const { return items_.get_allocator(); }

  // --- lookups -----------------------------------------------------------------------------
  template <class K>
  iterator find(const K& key) {
    return begin() + static_cast<difference_type>(position(key));
  }
  template <class K>
  const_iterator find(const K& key) const {
    return begin() + static_cast<difference_type>(position(key));
  }
  template <class K>
  size_type count(const K& key) const {
    return position(key) == items_.size() ? 0 : 1;
  }
  template <class K>
  T& at(const K& key) {
    size_type at = position(key);
    if (at == items_.size()) throw std::out_of_range("key not found");
    return items_[at].second;
  }
  template <class K>
  const T& at(const K& key) const {
    size_type at = position(key);
    if (at == items_.size()) throw std::out_of_range("key not found");
    return items_[at].second;
  }
  template <class K>
  T& operator[](K&& key) {
    return emplace(std::forward<K>(key), T{}).first->second;
  }
  template <class K>
  const T& operator[](const K& key) const {
    return at(key);
  }

  // --- insertion: an existing key keeps its place and its value ----------------------------
  template <class K>
  std::pair<iterator, bool> emplace(K&& key, T&& value) {
    size_type at = position(key);
    if (at != items_.size()) return {begin() + static_cast<difference_type>(at), false};
    items_.emplace_back(std::forward<K>(key), std::move(value));
    indexLast();
    return {std::prev(end()), true};
  }
  std::pair<iterator, bool> insert(value_type&& item) {
    return emplace(item.first, std::move(item.second));
  }
  std::pair<iterator, bool> insert(const value_type& item) {
    size_type at = position(item.first);
    if (at != items_.size()) return {begin() + static_cast<difference_type>(at), false};
    items_.push_back(item);
    indexLast();
    return {std::prev(end()), true};
  }
  template <class It, class = typename std::enable_if<
                          std::is_convertible<typename std::iterator_traits<It>::iterator_category,
                                              std::input_iterator_tag>::value>::type>
  void insert(It first, It last) {
    for (; first != last; ++first) insert(*first);
  }

  // --- removal: the later keys move up, and the index is made again ------------------------
  template <class K,
            class = typename std::enable_if<!std::is_convertible<K, iterator>::value &&
                                            !std::is_convertible<K, const_iterator>::value>::type>
  size_type erase(const K& key) {
    size_type at = position(key);
    if (at == items_.size()) return 0;
    erase(begin() + static_cast<difference_type>(at));
    return 1;
  }
  iterator erase(iterator pos) { return erase(pos, std::next(pos)); }
  iterator erase(const_iterator pos) { return erase(begin() + (pos - cbegin())); }
  iterator erase(iterator first, iterator last) {
    if (first == last) return first;
    const difference_type offset = first - begin();
    const difference_type gone = last - first;
    // Pairs with a const key cannot be assigned: each later one is rebuilt in place.
    for (auto it = first; it + gone != end(); ++it) {
      it->~value_type();
      new (&*it) value_type{std::move(*(it + gone))};
    }
    items_.resize(items_.size() - static_cast<size_type>(gone));
    rebuildIndex();
    return begin() + offset;
  }

  friend bool operator==(const IndexedMap& a, const IndexedMap& b) { return a.items_ == b.items_; }
  friend bool operator!=(const IndexedMap& a, const IndexedMap& b) { return !(a == b); }
  friend bool operator<(const IndexedMap& a, const IndexedMap& b) { return a.items_ < b.items_; }

 private:
  Container items_;
  // Open addressing over the positions of items_ (position + 1; 0 is a free slot); empty
  // until the object reaches kIndexFrom keys. At most half full.
  std::vector<std::uint32_t> slots_;

  static std::size_t hashOf(std::string_view key) { return std::hash<std::string_view>{}(key); }

  template <class K>
  size_type position(const K& key) const {
    if (slots_.empty()) {
      for (size_type i = 0; i < items_.size(); ++i)
        if (items_[i].first == key) return i;
      return items_.size();
    }
    const std::string_view wanted(key);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t s = hashOf(wanted) & mask;; s = (s + 1) & mask) {
      std::uint32_t slot = slots_[s];
      if (slot == 0) return items_.size();
      if (std::string_view(items_[slot - 1].first) == wanted) return slot - 1;
    }
  }

  void place(size_type at) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t s = hashOf(std::string_view(items_[at].first)) & mask;
    while (slots_[s] != 0) s = (s + 1) & mask;
    slots_[s] = static_cast<std::uint32_t>(at + 1);
  }

  // Indexes the item just appended, growing the table when it would pass half full.
  void indexLast() {
    if (items_.size() < kIndexFrom) return;
    if (slots_.empty() || items_.size() * 2 > slots_.size()) return rebuildIndex();
    place(items_.size() - 1);
  }

  void rebuildIndex() {
    slots_.clear();
    if (items_.size() < kIndexFrom) return;
    std::size_t n = 32;
    while (n < items_.size() * 4) n *= 2;
    slots_.assign(n, 0);
    for (size_type i = 0; i < items_.size(); ++i) place(i);
  }
};

}  // namespace korva
