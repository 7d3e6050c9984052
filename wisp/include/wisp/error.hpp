#pragma once
// Errors that carry the chain of their causes, and the result type that
// every fallible operation of the system returns.

#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace wisp {

class Error {
 public:
  explicit Error(std::string text, std::optional<long> os_code = std::nullopt)
      : chain_{std::move(text)}, os_code_(os_code) {}

  // A new error whose cause is this one.
  Error context(std::string outer) const& { return Error(*this).context(std::move(outer)); }
  Error context(std::string outer) && {
    chain_.insert(chain_.begin(), std::move(outer));
    return std::move(*this);
  }

  // The outermost text alone.
  const std::string& text() const { return chain_.front(); }
  // Every text, outermost first.
  const std::vector<std::string>& chain() const { return chain_; }
  // The operating system's code of the innermost cause, where it came from one.
  std::optional<long> os_code() const { return os_code_; }

  // The outermost text, then "Caused by:" and each cause on its own line.
  std::string report() const {
    std::string out = chain_.front();
    if (chain_.size() > 1) {
      out += "\n\nCaused by:";
      for (std::size_t i = 1; i < chain_.size(); ++i) {
        out += "\n    ";
        out += chain_[i];
      }
    }
    return out;
  }

 private:
  std::vector<std::string> chain_;
  std::optional<long> os_code_;
};

// What a caught exception says, as an error: for a failure that has to end
// like a returned one.
inline Error exception_error(const std::exception_ptr& thrown) {
  try {
    std::rethrow_exception(thrown);
  } catch (const std::exception& e) {
    return Error(e.what());
  } catch (...) {
    return Error("unknown exception");
  }
}

template <class T, class E = Error>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
  Result(E error) : v_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(v_); }
  const T& value() const& { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  const E& error() const& { return std::get<1>(v_); }
  E&& error() && { return std::get<1>(std::move(v_)); }

 private:
  std::variant<T, E> v_;
};

template <class E>
class [[nodiscard]] Result<void, E> {
 public:
  Result() = default;
  Result(E error) : error_(std::move(error)) {}

  bool ok() const { return !error_; }
  explicit operator bool() const { return ok(); }
  const E& error() const& { return *error_; }
  E&& error() && { return std::move(*error_); }

 private:
  std::optional<E> error_;
};

}  // namespace wisp
