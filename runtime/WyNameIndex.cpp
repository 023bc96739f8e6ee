#include "runtime/WyNameIndex.h"

#include <cstdint>
#include <utility>

#include "runtime/WySysUtils.h"

namespace {

constexpr std::size_t FirstSize = 16;

// FNV-1a over the name's bytes with bit 5 set: an upper-case ASCII letter hashes as its
// lower-case one (a few other bytes pair up too, which only the hash sees, never the
// comparison of names).
std::size_t NameHash(std::string_view name) {
  uint64_t hash = 14695981039346656037ull;
  for (const char c : name) {
    hash ^= static_cast<unsigned char>(c) | 0x20u;
    hash *= 1099511628211ull;
  }
  return static_cast<std::size_t>(hash);
}

}  // namespace

std::size_t TWyNameIndex::Find(std::string_view name) const {
  if (FSlots.empty())
    return npos;
  return FSlots[SlotOf(name, NameHash(name))].Position;
}

bool TWyNameIndex::Add(std::string_view name, std::size_t position) {
  if (2 * (FCount + 1) > FSlots.size())
    Grow();
  const std::size_t hash = NameHash(name);
  TSlot& slot = FSlots[SlotOf(name, hash)];
  if (slot.Position != npos)
    return false;
  slot = TSlot{name, hash, position};
  ++FCount;
  return true;
}

// Open addressing with linear probing; there is always a free slot to end the search.
std::size_t TWyNameIndex::SlotOf(std::string_view name, std::size_t hash) const {
  const std::size_t mask = FSlots.size() - 1;
  std::size_t at = hash & mask;
  while (FSlots[at].Position != npos && !IsNamed(FSlots[at], name, hash))
    at = (at + 1) & mask;
  return at;
}

// Names are mostly looked up as they were written: the exact match is tried first.
bool TWyNameIndex::IsNamed(const TSlot& slot, std::string_view name, std::size_t hash) {
  return slot.Hash == hash && (slot.Name == name || SameText(slot.Name, name));
}

void TWyNameIndex::Grow() {
  const std::vector<TSlot> old =
      std::exchange(FSlots, std::vector<TSlot>(FSlots.empty() ? FirstSize : 2 * FSlots.size()));
  const std::size_t mask = FSlots.size() - 1;
  for (const TSlot& slot : old) {
    if (slot.Position == npos)
      continue;
    // The names are all different: the first free slot is the one.
    std::size_t at = slot.Hash & mask;
    while (FSlots[at].Position != npos)
      at = (at + 1) & mask;
    FSlots[at] = slot;
  }
}
