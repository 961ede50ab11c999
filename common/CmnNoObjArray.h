#pragma once

#include "CmnNoPtrArray.h"

// Owned objects by key. Every slot owns one T for the container's life: removing a key only
// releases the object (OnReleaseObj) and the next key that takes the slot reuses it.
template <class T>
class CCmnNoObjArray : public CCmnNoPtrArray<T> {
public:
    explicit CCmnNoObjArray(int count = 0) : CCmnNoPtrArray<T>(count) { this->InitExistingSlots(); }
    ~CCmnNoObjArray() override {
        for (int i = 0; i < this->SlotCount(); ++i)
            delete *reinterpret_cast<T**>(this->Slot(i));
    }

    // The object of no, made (with its slot) when create is set and the key is absent.
    T* Data(int no, bool create = false) {
        return this->template Guarded<T*>(nullptr, [&]() -> T* {
            void* slot = CCmnNoArray::Data(no, create);
            return slot ? *static_cast<T**>(slot) : nullptr;
        });
    }
    // Frees the key; the slot's object is released (OnReleaseObj), not deleted.
    bool Remove(int no) { return CCmnNoArray::Remove(no); }
    void RemoveAll() { CCmnNoArray::RemoveAll(); }
    // Storing foreign pointers would leak the slot's own object.
    bool Set(int no, T* p) = delete;

protected:
    void OnPtrInit(int index, T** slot) override { *slot = new T(); }
    virtual void OnReleaseObj(int no, T* obj) {}
    // The object stays in its slot for reuse; only the key goes.
    void OnRemoveData(int no, void* slot) override { OnReleaseObj(no, *static_cast<T**>(slot)); }
};
