#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace stalewood {

// A growable block of bytes read from a pipe. Its storage never moves when
// the buffer itself is moved, so views into it stay valid. Growth goes
// through realloc, which large blocks can do without copying.
//
// Kept over a standard container, which must be resized, and so
// zero-filled, before each read into it, and copies itself on every growth;
// a std::string would also move a short listing's bytes with it (its
// inline storage), breaking the views into them.
class ByteBuffer {
 public:
  std::string_view view() const { return {data_.get(), size_}; }
  std::size_t size() const { return size_; }

  // Room for at least `minimum` more bytes; null when memory runs out.
  char* reserveTail(std::size_t minimum);
  // Counts `count` bytes written into the room reserveTail gave.
  void commit(std::size_t count) { size_ += count; }
  std::size_t spare() const { return capacity_ - size_; }

 private:
  struct Free {
    void operator()(char* p) const { std::free(p); }
  };
  std::unique_ptr<char, Free> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace stalewood
