// Queues: the typed in-memory lists that procedures and modules pass around.
// Entries are numbered from 1; a queue can be kept in order of one or several
// fields (ascending or descending), read by position or by key, and changed in place.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <tuple>
#include <utility>
#include <vector>

#include "runtime/core/error_codes.h"
#include "runtime/core/last_error.h"

namespace corvane {

// A sort field: a member (or any projection) of the entry, ascending or descending.
template <class Projection>
struct SortField {
  Projection projection;
  bool descending = false;
};
template <class Projection>
SortField<Projection> ascending(Projection p) { return {p, false}; }
template <class Projection>
SortField<Projection> descending(Projection p) { return {p, true}; }

namespace queue_detail {
template <class T>
struct IsSortField : std::false_type {};
template <class P>
struct IsSortField<SortField<P>> : std::true_type {};

template <class F>
auto asField(F f) {
  if constexpr (IsSortField<F>::value) return f;
  else return SortField<F>{f, false};
}

// -1, 0 or 1 for a before, equal to or after b on the fields, in order.
template <class Rec, class Field, class... Rest>
int compareOn(const Rec& a, const Rec& b, const Field& field, const Rest&... rest) {
  const auto& x = std::invoke(field.projection, a);
  const auto& y = std::invoke(field.projection, b);
  if (x < y) return field.descending ? 1 : -1;
  if (y < x) return field.descending ? -1 : 1;
  if constexpr (sizeof...(rest) > 0) return compareOn(a, b, rest...);
  else return 0;
}
}  // namespace queue_detail

template <class Rec>
class Queue {
 public:
  using value_type = Rec;

  // ---- Size and order
  std::size_t records() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  void free() { entries_.clear(); }

  // ---- Adding, changing and removing
  // Appends the entry at the end.
  void add(Rec entry) { entries_.push_back(std::move(entry)); }
  // Adds the entry at 1-based Position (past the end: at the end).
  void addAt(Rec entry, std::size_t position) {
    const std::size_t at = position == 0 ? 0 : std::min(position - 1, entries_.size());
    entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(at), std::move(entry));
  }
  // Adds the entry in order of the fields, after the entries equal to it; answers its position.
  template <class... Fields>
  std::size_t addSorted(Rec entry, Fields... fields) {
    const auto pos = std::upper_bound(entries_.begin(), entries_.end(), entry, [&](const Rec& a, const Rec& b) {
      return queue_detail::compareOn(a, b, queue_detail::asField(fields)...) < 0;
    });
    const auto at = entries_.insert(pos, std::move(entry));
    return static_cast<std::size_t>(at - entries_.begin()) + 1;
  }
  // Replaces the entry at 1-based Position; false (error 30) when there is none.
  bool put(std::size_t position, Rec entry) {
    Rec* slot = get(position);
    if (!slot) return false;
    *slot = std::move(entry);
    return true;
  }
  // Removes the entry at 1-based Position; false (error 30) when there is none.
  bool remove(std::size_t position) {
    if (position == 0 || position > entries_.size()) return notFound();
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(position - 1));
    return true;
  }
  // Removes every entry for which Pred holds; answers how many went.
  template <class Pred>
  std::size_t removeIf(Pred pred) { return static_cast<std::size_t>(std::erase_if(entries_, pred)); }

  // ---- Reading
  // The entry at 1-based Position, or nullptr (error 30).
  Rec* get(std::size_t position) {
    if (position == 0 || position > entries_.size()) {
      notFound();
      return nullptr;
    }
    setErrorCode(0);
    return &entries_[position - 1];
  }
  const Rec* get(std::size_t position) const { return const_cast<Queue*>(this)->get(position); }
  // The 1-based position of the first entry that equals Key on the fields, or 0 (error 30).
  template <class... Fields>
  std::size_t find(const Rec& key, Fields... fields) const {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      if (queue_detail::compareOn(entries_[i], key, queue_detail::asField(fields)...) == 0) {
        setErrorCode(0);
        return i + 1;
      }
    }
    notFound();
    return 0;
  }
  // The first entry that equals Key on the fields, or nullptr (error 30).
  template <class... Fields>
  Rec* getByKey(const Rec& key, Fields... fields) {
    const std::size_t at = find(key, fields...);
    return at ? &entries_[at - 1] : nullptr;
  }

  // ---- Sorting: stable, on one or several fields.
  template <class... Fields>
  void sort(Fields... fields) {
    std::stable_sort(entries_.begin(), entries_.end(), [&](const Rec& a, const Rec& b) {
      return queue_detail::compareOn(a, b, queue_detail::asField(fields)...) < 0;
    });
  }

  // ---- Iteration in order
  auto begin() { return entries_.begin(); }
  auto end() { return entries_.end(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }
  Rec& operator[](std::size_t position) { return entries_.at(position - 1); }
  const Rec& operator[](std::size_t position) const { return entries_.at(position - 1); }

 private:
  static bool notFound() {
    setErrorCode(kEntryNotFound);
    return false;
  }
  std::vector<Rec> entries_;
};

}  // namespace corvane
