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
// Kept over a standard container because it measures faster: a
// std::vector<char> or std::string must be resized, and so zero-filled,
// before each read into it, and copies itself on every growth. Capturing
// the 100,000-branch listing of bench/micro.cpp (7 MB) from a pipe took
// 2.9 ms with this buffer against 10.7 ms with a vector and 9.0 ms with a
// string (best of five, BM_CaptureListing with the buffer swapped); 100 MB
// took 141 ms against 257 ms and 277 ms. A string would also break the
// views of a listing short enough for its inline storage, which moves with
// it.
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
