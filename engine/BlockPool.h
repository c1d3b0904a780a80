// BlockPool: the block storage the token factory makes tokens and their
// parts in.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

// Objects made in blocks of consecutive storage, each block twice the last
// up to a bound, and destroyed together: the passes walk a row's tokens in
// about the order they were made, and a long line costs a few allocations,
// not one per object. Blocks are filled in order; the last one may be
// partly used.
template <class T>
class BlockPool {
 public:
  BlockPool() = default;
  ~BlockPool() { Clear(); }
  BlockPool(const BlockPool&) = delete;
  BlockPool& operator=(const BlockPool&) = delete;

  T* New() {
    if (blocks_.empty() || usedInLast_ == blocks_.back().capacity) {
      const int capacity =
          blocks_.empty() ? kFirst : std::min(2 * blocks_.back().capacity, kLargest);
      blocks_.reserve(blocks_.size() + 1);
      blocks_.push_back({std::allocator<T>().allocate(static_cast<size_t>(capacity)), capacity});
      usedInLast_ = 0;
    }
    T* made = std::construct_at(blocks_.back().items + usedInLast_);
    ++usedInLast_;
    return made;
  }
  void Clear() {
    for (size_t b = blocks_.size(); b-- > 0;) {
      const Block& block = blocks_[b];
      const int used = b + 1 == blocks_.size() ? usedInLast_ : block.capacity;
      std::destroy(block.items, block.items + used);
      std::allocator<T>().deallocate(block.items, static_cast<size_t>(block.capacity));
    }
    blocks_.clear();
    blocks_.shrink_to_fit();
    usedInLast_ = 0;
  }

 private:
  static constexpr int kFirst = 32;
  static constexpr int kLargest = 2048;
  struct Block {
    T* items;
    int capacity;
  };
  std::vector<Block> blocks_;
  int usedInLast_ = 0;
};
