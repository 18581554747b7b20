#pragma once
// The outcome of a step that can fail: its value, or the error that says why not. Failures travel
// up the return path in one of these; nothing is thrown. An error of a cheaper kind (a Failure,
// failure.h) converts into a richer one (a ModuleError) as it is passed up.

#include <concepts>
#include <utility>
#include <variant>

namespace msgscan {

// An error of another kind that an E can be made from.
template <class F, class E>
concept CheaperError = !std::same_as<F, E> && std::constructible_from<E, const F&>;

template <class T, class E>
class [[nodiscard]] Result {
 public:
  Result(T value) noexcept : state_(std::in_place_index<0>, std::move(value)) {}
  Result(E error) noexcept : state_(std::in_place_index<1>, std::move(error)) {}
  // A cheaper kind of error, such as a Failure for a ModuleError.
  template <CheaperError<E> F>
  Result(const F& error) noexcept : state_(std::in_place_index<1>, E(error)) {}

  bool ok() const noexcept { return state_.index() == 0; }
  T& value() noexcept { return *std::get_if<0>(&state_); }
  E& error() noexcept { return *std::get_if<1>(&state_); }

 private:
  std::variant<T, E> state_;
};

}  // namespace msgscan
