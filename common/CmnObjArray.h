#pragma once

#include "CmnPtrArray.h"

// Owned objects by position: every slot gets a default-constructed T when it is made, and
// the destructor deletes them all.
template <class T>
class CCmnObjArray : public CCmnPtrArray<T> {
public:
    explicit CCmnObjArray(int count = 0) : CCmnPtrArray<T>(count) { this->InitExistingSlots(); }
    ~CCmnObjArray() override {
        for (int i = 0; i < this->SlotCount(); ++i)
            delete *reinterpret_cast<T**>(this->Slot(i));
    }

protected:
    void OnPtrInit(int index, T** slot) override { *slot = new T(); }
};
