// Non-copyable holders for COM: an interface pointer released once, and the thread's COM
// initialization undone only where this holder did it.
#pragma once
#include <windows.h>
#include <objbase.h>

template <class T>
class ScopedCom {
public:
    ScopedCom() : p_(nullptr) {}
    ~ScopedCom() { if (p_) p_->Release(); }
    ScopedCom(const ScopedCom&) = delete;
    ScopedCom& operator=(const ScopedCom&) = delete;
    // For the functions that hand out an interface: the holder must be empty.
    T** Out() { return &p_; }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
private:
    T* p_;
};

// CoInitializeEx for an apartment of its own; a thread already initialized in the other model
// still uses COM (ok() is true) but is not uninitialized here.
class ScopedComInit {
public:
    ScopedComInit() : hr_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
    ~ScopedComInit() { if (SUCCEEDED(hr_)) CoUninitialize(); }
    ScopedComInit(const ScopedComInit&) = delete;
    ScopedComInit& operator=(const ScopedComInit&) = delete;
    bool ok() const { return SUCCEEDED(hr_) || hr_ == RPC_E_CHANGED_MODE; }
    HRESULT result() const { return hr_; }
private:
    HRESULT hr_;
};
