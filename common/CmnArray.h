#pragma once

#include <exception>
#include <mutex>

#include "CmnData.h"
#include "CmnMemory.h"
#include "CmnMutex.h"

// Callbacks of the container family: plain functions with a caller's pointer.
using CmnSearchFunc = bool (*)(const void* element, void* user);
using CmnVisitFunc = void (*)(void* element, const void* user);
using CmnNoVisitFunc = void (*)(int no, void* element, const void* user);

// The invalid element number: marks free keys, is refused as a key and is what key-returning
// operations answer when there is no key.
inline constexpr int CMN_INVALID_NO = static_cast<int>(0x80000000u);

// Fixed-size slots addressed by position under one recursive lock; the base of every container.
// Slots are added ten at a time (more for larger requests), zero-filled, and live until the
// container dies. Elements may move when the container grows.
class CCmnArray {
public:
    CCmnArray(int elementSize = 0, int count = 0);
    virtual ~CCmnArray() = default;
    CCmnArray(const CCmnArray&) = delete;
    CCmnArray& operator=(const CCmnArray&) = delete;

    bool SetSize(int elementSize, int count);
    void* Data(int index, bool grow = false);
    bool Set(int index, const void* p);
    bool Get(int index, void* out);
    bool Get(int index, CCmnData* out);
    int GetAllData(CCmnData* out);
    bool SetDataList(int n, const void* p);
    bool SetDataList(int n, const CCmnData* block);
    int Search(CmnSearchFunc fn, void* user);
    void DoForAll(CmnVisitFunc fn, const void* user);

    int GetMax();
    int GetDataSize();
    void Lock() { m_lock.Lock(); }
    void Unlock() { m_lock.Unlock(); }

protected:
    // Called once for every slot as it is created, before the slot count includes it.
    virtual void OnDataInit(int index, void* slot) {}

    // Runs body under the lock; any exception makes the operation answer failure instead.
    template <class R, class F>
    R Guarded(R failure, F&& body) {
        try {
            std::lock_guard<CCmnMutex> guard(m_lock);
            return body();
        } catch (...) {
            return failure;
        }
    }
    template <class F>
    void Guarded(F&& body) {
        try {
            std::lock_guard<CCmnMutex> guard(m_lock);
            body();
        } catch (...) {
        }
    }

    // Adds at least n slots by the growth rule; false when nothing could be added.
    bool AddSlots(int n);
    // Data without taking the lock, for operations that already hold it.
    void* DataLocked(int index, bool grow);
    // Slot pointer without checks; index must be below the slot count.
    unsigned char* Slot(int index) const { return m_storage.GetBuffer(index * m_elementSize); }
    int SlotCount() const { return m_count; }
    int ElementSize() const { return m_elementSize; }

    CCmnMutex m_lock;

private:
    int m_count = 0;
    int m_elementSize = 0;
    CCmnMemory m_storage;
};
