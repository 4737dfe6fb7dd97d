#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "repo/buffer.h"

namespace stalewood {
namespace {

// Each request, however large against the room the buffer has, gets at
// least the room asked for, and the bytes committed before it stay.
TEST(ByteBuffer, RoomAsAskedAndCommittedBytesKept) {
  const struct {
    std::size_t minimum;
    std::size_t written;
  } steps[] = {
      {1, 1}, {100, 3}, {65536, 65536}, {1, 0}, {300000, 300000}, {1, 1}, {1000000, 5},
  };
  ByteBuffer buffer;
  std::string expected;
  char next = 'a';
  for (const auto& step : steps) {
    SCOPED_TRACE(step.minimum);
    char* room = buffer.reserveTail(step.minimum);
    ASSERT_NE(room, nullptr);
    ASSERT_GE(buffer.spare(), step.minimum);
    std::memset(room, next, step.minimum);  // the whole room asked for may be written
    buffer.commit(step.written);
    expected.append(step.written, next);
    next = next == 'z' ? 'a' : static_cast<char>(next + 1);
    EXPECT_EQ(buffer.size(), expected.size());
    EXPECT_TRUE(buffer.view() == expected);
  }
}

}  // namespace
}  // namespace stalewood
