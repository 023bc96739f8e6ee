#pragma once
// Positions found by name, with names compared without regard to ASCII letter case: the key
// and section index of an INI file. A flat table of views: adding a name allocates nothing
// but the table's growth, so an index of many thousand names is cheap to build and to drop.
// The index holds views of the names, not copies: each name added must stay where it is
// for as long as the index is used.

#include <cstddef>
#include <string_view>
#include <vector>

class TWyNameIndex {
 public:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  // The position added with `name`, or npos.
  std::size_t Find(std::string_view name) const;
  // Adds `name` at `position` unless the index holds the name already (the first one
  // stays); true when it was added.
  bool Add(std::string_view name, std::size_t position);

 private:
  struct TSlot {
    std::string_view Name;
    std::size_t Hash = 0;
    std::size_t Position = npos;  // npos: a free slot
  };

  // The slot that holds `name` (whose hash is `hash`), or the free slot where it belongs.
  std::size_t SlotOf(std::string_view name, std::size_t hash) const;
  static bool IsNamed(const TSlot& slot, std::string_view name, std::size_t hash);
  void Grow();

  std::vector<TSlot> FSlots;  // a power of two in size, at most half of them used
  std::size_t FCount = 0;
};
