#pragma once
// FunctionRef<R(Args...)>: a non-owning view of a callable, for callbacks used only during the
// call they are passed to (filters, visitors). It is two pointers, never allocates, and is
// built implicitly from any callable, so a lambda or a plain function passes where one is taken
// (and from nullptr, as the empty view). It must not outlive the callable it views: store a std::function where
// a callback is kept.

#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace base {

template <class Signature>
class FunctionRef;

template <class R, class... Args>
class FunctionRef<R(Args...)> {
  public:
    /// Views `f`, which must outlive the view.
    template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, FunctionRef> &&
             std::is_object_v<std::remove_reference_t<F>> && std::is_invocable_r_v<R, F&, Args...>)
        FunctionRef(F&& f)
    noexcept  // NOLINT(google-explicit-constructor): built from lambdas
        : call_([](Target target, Args... args) -> R {
              return std::invoke(*static_cast<std::remove_reference_t<F>*>(target.object),
                                 std::forward<Args>(args)...);
          }) {
        target_.object = const_cast<void*>(static_cast<const void*>(std::addressof(f)));
    }

    /// Views a plain function (a function is not an object, so it is kept by its pointer).
    FunctionRef(R (*f)(Args...)) noexcept  // NOLINT(google-explicit-constructor)
        : call_(f ? +[](Target target, Args... args) -> R {
              return target.function(std::forward<Args>(args)...);
          } : nullptr) {
        target_.function = f;
    }

    /// The empty view, for "no callback"; it must not be called.
    FunctionRef(std::nullptr_t) noexcept {}  // NOLINT(google-explicit-constructor)

    /// Whether the view holds a callable.
    explicit operator bool() const { return call_ != nullptr; }

    /// Calls the viewed callable.
    R operator()(Args... args) const { return call_(target_, std::forward<Args>(args)...); }

  private:
    union Target {
        void* object;
        R (*function)(Args...);
    };
    Target target_{nullptr};
    R (*call_)(Target, Args...) = nullptr;
};

}  // namespace base
