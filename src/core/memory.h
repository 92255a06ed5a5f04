// Core memory: every block comes from the host allocator.
#pragma once
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "core/host.h"

// Base of core classes that are created with new/delete: their storage
// comes from hostAlloc and goes back through hostFree (the deleting
// destructor of a virtual class lands here, never in the global heap).
struct HostObject {
    static void *operator new(std::size_t size) noexcept { return hostAlloc(static_cast<u32>(size)); }
    static void *operator new[](std::size_t size) noexcept { return hostAlloc(static_cast<u32>(size)); }
    static void *operator new(std::size_t, void *where) noexcept { return where; }
    static void operator delete(void *block) noexcept { hostFree(block); }
    static void operator delete[](void *block) noexcept { hostFree(block); }
    static void operator delete(void *, void *) noexcept {}
};

// Zero-filled block of count * size bytes; NULL on overflow or failure.
inline void *coreCalloc(u32 count, u32 size) {
    u64 total = static_cast<u64>(count) * size;
    if (total > 0xFFFFFFFFull) return nullptr;
    void *block = hostAlloc(static_cast<u32>(total));
    if (block) std::memset(block, 0, static_cast<std::size_t>(total));
    return block;
}

// Allocates and constructs a T of any kind; NULL when the host refuses.
template <typename T, typename... Args>
T *coreNew(Args &&...args) {
    void *block = hostAlloc(static_cast<u32>(sizeof(T)));
    if (!block) return nullptr;
    return ::new (block) T(std::forward<Args>(args)...);
}

template <typename T>
void coreDelete(T *object) {
    if (!object) return;
    object->~T();
    hostFree(const_cast<std::remove_cv_t<T> *>(object));
}

// Storage for a core global with a constructor. coreEntry builds it in
// place and destroys it before returning, so the core can run again in
// the same process; tests construct the ones they use.
template <typename T>
class CoreGlobal {
public:
    template <typename... Args>
    T *construct(Args &&...args) {
        destroy();
        object_ = ::new (static_cast<void *>(storage_)) T(std::forward<Args>(args)...);
        return object_;
    }
    void destroy() {
        if (object_) object_->~T();
        object_ = nullptr;
    }
    bool live() const { return object_ != nullptr; }
    T *get() const { return object_; }
    T *operator->() const { return object_; }
    T &operator*() const { return *object_; }

private:
    alignas(T) unsigned char storage_[sizeof(T)];
    T *object_ = nullptr;
};
