// Inside the device stand-in: the reference count behind every object of the device
// (IUnknown::AddRef and Release), the count of live objects, and Ref, an owning pointer
// that holds one reference.
#pragma once

#include "d3d9/d3d9.h"

#include <new>
#include <utility>

namespace standin::d3d9 {

// Adds delta to the count that live_objects() reports.
void count_live_object(long delta);

// Implements AddRef and Release for Interface. An object starts with one reference,
// the caller's, and destroys itself when the last one goes.
template <typename Interface> class RefCounted : public Interface {
public:
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;

    ULONG STDMETHODCALLTYPE AddRef() final { return ++references_; }

    ULONG STDMETHODCALLTYPE Release() final
    {
        const ULONG left = --references_;
        if (left == 0) {
            delete this;
        }
        return left;
    }

protected:
    RefCounted() { count_live_object(1); }
    virtual ~RefCounted() { count_live_object(-1); }

private:
    ULONG references_ = 1;
};

// Makes an object with one reference; null when memory runs out (the device reports
// that as an error code, never as an exception).
template <typename T, typename... Args> T* create_object(Args&&... args) noexcept
{
    try {
        return new T(std::forward<Args>(args)...);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// Holds one reference on an object; copying adds one, destruction releases it.
template <typename T> class Ref {
public:
    Ref() = default;
    // Adds a reference of its own.
    explicit Ref(T* object) : object_(object)
    {
        if (object_ != nullptr) {
            object_->AddRef();
        }
    }
    Ref(const Ref& other) : Ref(other.object_) {}
    Ref(Ref&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    Ref& operator=(Ref other) noexcept
    {
        std::swap(object_, other.object_);
        return *this;
    }
    ~Ref()
    {
        if (object_ != nullptr) {
            object_->Release();
        }
    }

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

private:
    T* object_ = nullptr;
};

} // namespace standin::d3d9
