#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace stalewood {

// Why something failed: one line of text without a line end, such as
// "exit status 3" or "pipe: too many open files".
struct Failure {
  std::string text;
};

// A value, or the failure that kept it from being made. A function leaves
// on failure the same way whatever its own result holds:
//   if (!found) return found.failure();
// Both a value and a failure convert to a result as they are, so that a
// function gives either with a plain `return`.
template <typename T>
class [[nodiscard]] Result {
 public:
  // NOLINTBEGIN(google-explicit-constructor)
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(Failure failure) : state_(std::in_place_index<1>, std::move(failure)) {}
  // NOLINTEND(google-explicit-constructor)

  explicit operator bool() const { return state_.index() == 0; }

  // The value; only on success.
  T& operator*() { return *std::get_if<0>(&state_); }
  const T& operator*() const { return *std::get_if<0>(&state_); }
  T* operator->() { return std::get_if<0>(&state_); }
  const T* operator->() const { return std::get_if<0>(&state_); }

  // The failure; only on failure.
  const Failure& failure() const { return *std::get_if<1>(&state_); }
  const std::string& failureText() const { return failure().text; }

 private:
  std::variant<T, Failure> state_;
};

// Success, which carries nothing, or a failure.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Failure failure) : failure_(std::move(failure)) {}  // NOLINT(google-explicit-constructor)

  explicit operator bool() const { return !failure_; }

  // The failure; only on failure.
  const Failure& failure() const { return *failure_; }
  const std::string& failureText() const { return failure_->text; }

 private:
  std::optional<Failure> failure_;
};

}  // namespace stalewood
