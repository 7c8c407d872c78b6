#pragma once

// One entity of a block as the head keeps it until curve mode explodes it:
// its tags from its code 0 on, packed one after the other in one block of
// bytes (each tag's code, flags, line and the lengths of its two lines, then
// the lines' text), so that a block section is held in little more room
// than its text takes in the file.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include "dxf/tag.h"

namespace quilmora::dxf {

class StoredEntity {
 public:
  // Walks the tags in their order; each tag's lines are views into the
  // entity, valid while it lives unchanged.
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Tag;
    using difference_type = std::ptrdiff_t;
    using pointer = const Tag*;
    using reference = const Tag&;

    Iterator() = default;
    const Tag& operator*() const { return tag_; }
    const Tag* operator->() const { return &tag_; }
    Iterator& operator++() {
      Load();
      return *this;
    }
    bool operator==(const Iterator& other) const { return at_ == other.at_ && ended_ == other.ended_; }

   private:
    friend class StoredEntity;
    Iterator(const char* at, const char* end) : next_(at), end_(end) { Load(); }
    void Load();

    const char* at_ = nullptr;    // the current tag's start
    const char* next_ = nullptr;  // the next tag's start
    const char* end_ = nullptr;
    bool ended_ = true;
    Tag tag_;
  };

  StoredEntity() = default;

  // A tag appended, its two lines copied; asRead and valueIsWord are not
  // kept.
  void Add(const Tag& tag);
  void push_back(const OwnedTag& tag) { Add(tag.view()); }
  // Done adding: the room shrinks to what the tags take.
  void Seal() { bytes_.shrink_to_fit(); }

  bool empty() const { return bytes_.empty(); }
  // The tags, counted by walking them.
  std::size_t size() const;
  Iterator begin() const { return {bytes_.data(), bytes_.data() + bytes_.size()}; }
  Iterator end() const { return {bytes_.data() + bytes_.size(), bytes_.data() + bytes_.size()}; }
  // The first tag (the entity's code 0); the entity must not be empty.
  Tag front() const { return *begin(); }
  // The tag at `index`, found by walking from the first: for checks.
  OwnedTag operator[](std::size_t index) const;
  // The bytes held.
  std::size_t room() const { return bytes_.capacity(); }

 private:
  std::string bytes_;
  long lastLine_ = 0;  // of the last tag added
};

}  // namespace quilmora::dxf
