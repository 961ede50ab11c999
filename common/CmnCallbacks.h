#pragma once

// Adapters from the typed callbacks of the container templates to the untyped ones of the
// base classes. Slot is the element type as stored; Arg is what the caller's callback takes
// (the element itself for records, the stored pointer for pointer containers).
namespace cmn_detail {

template <class Slot>
inline Slot* AsSlot(const void* p) {
    return static_cast<Slot*>(const_cast<void*>(p));
}

template <class Arg>
struct Deref {
    static Arg* Get(const void* slot) { return AsSlot<Arg>(slot); }
};

template <class Arg, bool kPtr>
struct Element;
template <class Arg>
struct Element<Arg, false> {
    static Arg* Get(const void* slot) { return AsSlot<Arg>(slot); }
};
template <class Arg>
struct Element<Arg, true> {
    static Arg* Get(const void* slot) { return *AsSlot<Arg*>(slot); }
};

template <class Arg, bool kPtr>
struct TypedSearch {
    bool (*fn)(const Arg*, void*);
    void* user;
    static bool Call(const void* slot, void* u) {
        auto* self = static_cast<TypedSearch*>(u);
        return self->fn(Element<Arg, kPtr>::Get(slot), self->user);
    }
};

template <class Arg, bool kPtr>
struct TypedVisit {
    void (*fn)(Arg*, const void*);
    const void* user;
    static void Call(void* slot, const void* u) {
        auto* self = static_cast<const TypedVisit*>(u);
        self->fn(Element<Arg, kPtr>::Get(slot), self->user);
    }
};

template <class Arg, bool kPtr>
struct TypedNoVisit {
    void (*fn)(int, Arg*, const void*);
    const void* user;
    static void Call(int no, void* slot, const void* u) {
        auto* self = static_cast<const TypedNoVisit*>(u);
        self->fn(no, Element<Arg, kPtr>::Get(slot), self->user);
    }
};

}  // namespace cmn_detail
