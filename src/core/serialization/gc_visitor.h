#pragma once

#include <memory>
#include <type_traits>

namespace corvane {

class base_ptr;

// A non-owning reference to a callable taking base_ptr&: what traverse hands every
// counted reference an object holds. The callable must outlive the visitor.
class gc_visitor {
public:
    template <typename F>
    requires(std::is_invocable_v<F&, base_ptr&> && !std::is_same_v<std::remove_cvref_t<F>, gc_visitor>)
        gc_visitor(F&& f)
    noexcept // NOLINT: converts from any such callable
        : target(const_cast<void*>(static_cast<const void*>(std::addressof(f)))),
          call(&invoke<std::remove_reference_t<F>>) {}

    void operator()(base_ptr& p) const { call(target, p); }

private:
    template <typename F> static void invoke(void* f, base_ptr& p) { (*static_cast<F*>(f))(p); }

    void* target;
    void (*call)(void*, base_ptr&);
};

} // namespace corvane
