// Loaded into the tool with LD_PRELOAD by the tests of dates past 2038: the
// real-time clock reads STALEWOOD_TEST_NOW (seconds since the epoch, with
// up to nine digits of a fraction after a "."), whatever the time; other clocks, and every clock when the variable is
// unset, are the C library's. Where time_t was 32 bits wide (armhf), the C
// library has two clock_gettime: the old one, which fails with EOVERFLOW
// past January 2038 and is stood in for here as it behaves, and
// __clock_gettime64, which a program built with _TIME_BITS=64 calls. No
// header declares them here, as each is defined under its own layout.
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <dlfcn.h>

namespace {

constexpr int kRealTime = 0;  // CLOCK_REALTIME

// struct timespec where time_t is a long: 64-bit machines, and the old
// interface of 32-bit ones.
struct LongTimespec {
  long seconds;
  long nanos;
};

bool fixedNow(int clock, std::int64_t& seconds, long& nanos) {
  const char* text = std::getenv("STALEWOOD_TEST_NOW");
  if (clock != kRealTime || text == nullptr) return false;
  char* end = nullptr;
  seconds = std::strtoll(text, &end, 10);
  nanos = 0;
  if (*end == '.') {
    long scale = 100000000;
    for (const char* digit = end + 1; *digit >= '0' && *digit <= '9' && scale > 0; ++digit, scale /= 10) {
      nanos += (*digit - '0') * scale;
    }
  }
  return true;
}

template <typename Function>
Function next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int fixedClockGettime(int clock, LongTimespec* now) __asm__("clock_gettime");
extern "C" int fixedClockGettime(int clock, LongTimespec* now) {
  std::int64_t seconds = 0;
  long nanos = 0;
  if (!fixedNow(clock, seconds, nanos)) return next<int (*)(int, LongTimespec*)>("clock_gettime")(clock, now);
  if (seconds != static_cast<long>(seconds)) {
    errno = EOVERFLOW;
    return -1;
  }
  *now = {static_cast<long>(seconds), nanos};
  return 0;
}

#if __SIZEOF_LONG__ == 4
// struct timespec with _TIME_BITS=64 on a 32-bit machine: 64-bit seconds,
// then the nanoseconds as a long and its padding, in the machine's order.
struct Timespec64 {
  std::int64_t seconds;
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  std::int32_t padding;
  std::int32_t nanos;
#else
  std::int32_t nanos;
  std::int32_t padding;
#endif
};

extern "C" int fixedClockGettime64(int clock, Timespec64* now) __asm__("__clock_gettime64");
extern "C" int fixedClockGettime64(int clock, Timespec64* now) {
  std::int64_t seconds = 0;
  long nanos = 0;
  if (!fixedNow(clock, seconds, nanos)) return next<int (*)(int, Timespec64*)>("__clock_gettime64")(clock, now);
  *now = {};
  now->seconds = seconds;
  now->nanos = static_cast<std::int32_t>(nanos);
  return 0;
}
#endif
