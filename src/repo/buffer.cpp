#include "repo/buffer.h"

namespace stalewood {

namespace {

// The first block; each growth after it doubles the capacity.
constexpr std::size_t kFirstCapacity = 65536;

}  // namespace

char* ByteBuffer::reserveTail(std::size_t minimum) {
  if (capacity_ - size_ < minimum) {
    std::size_t wanted = capacity_ < kFirstCapacity ? kFirstCapacity : capacity_ * 2;
    while (wanted - size_ < minimum) wanted *= 2;
    char* grown = static_cast<char*>(std::realloc(data_.get(), wanted));
    if (grown == nullptr) return nullptr;
    (void)data_.release();
    data_.reset(grown);
    capacity_ = wanted;
  }
  return data_.get() + size_;
}

}  // namespace stalewood
