// Growable arrays.
#include "base/parray.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Allocation failure is never reported to callers: every array operation either succeeds or ends
// the process, so callers need no error paths.
[[noreturn]] void FatalArrayAllocation() {
    std::fputs("fatal error: out of memory for an array\n", stderr);
    std::abort();
}

template <class T>
T* AllocateSlots(uint64_t count) {
    // Rejects a count of zero, a count the 32-bit capacity field cannot hold, and a count whose
    // byte size would overflow size_t.
    if (count == 0 || count > UINT32_MAX || count > SIZE_MAX / sizeof(T)) FatalArrayAllocation();
    T* p = static_cast<T*>(std::malloc(static_cast<size_t>(count) * sizeof(T)));
    if (!p) FatalArrayAllocation();
    return p;
}

}  // namespace

namespace pbase_detail {

template <class T>
void PArrayStore<T>::InsertAt(const T& value, uint32_t index) {
    // The copy is taken before any memmove or free, because value may be a reference to an element
    // that is about to move or be freed.
    const T v = value;  // value may be one of the elements, which move below
    if (index > count) index = count;
    // count + 1 would wrap to 0 at this point, so a full array aborts instead.
    if (count == UINT32_MAX) FatalArrayAllocation();
    const uint32_t newCount = count + 1;
    // If a spare slot exists, the tail from index onward is shifted right by one and the slot is
    // filled in place.
    if (newCount <= capacity) {
        std::memmove(elements + index + 1, elements + index, static_cast<size_t>(count - index) * sizeof(T));
        elements[index] = v;
    } else {
        // Growth leaves growStep spare slots. For example, with count 4, capacity 4 and step 4,
        // inserting makes newCount 5 and capacity 9, and the old storage is copied around the gap
        // and then freed.
        const uint64_t newCapacity = static_cast<uint64_t>(newCount) + growStep;
        T* storage = AllocateSlots<T>(newCapacity);
        if (index) std::memcpy(storage, elements, static_cast<size_t>(index) * sizeof(T));
        storage[index] = v;
        if (count > index)
            std::memcpy(storage + index + 1, elements + index, static_cast<size_t>(count - index) * sizeof(T));
        std::free(elements);
        elements = storage;
        capacity = static_cast<uint32_t>(newCapacity);
    }
    count = newCount;
}

template <class T>
void PArrayStore<T>::RemoveAt(uint32_t index) {
    if (index >= count) return;
    const uint32_t newCount = count - 1;
    // Storage is kept unless 2 * growStep or more slots would stand empty. For example, with
    // capacity 9 and step 4, removing down to count 4 keeps it (5 < 8), while removing down to
    // count 1 gives 8 empty slots, so it shrinks to 1 + 4 = 5.
    if (capacity - newCount < 2 * growStep) {
        std::memmove(elements + index, elements + index + 1, static_cast<size_t>(newCount - index) * sizeof(T));
        // The vacated last slot is zeroed, so slots past the count always hold zero bytes.
        std::memset(static_cast<void*>(elements + newCount), 0, sizeof(T));
    } else {
        const uint64_t newCapacity = static_cast<uint64_t>(newCount) + growStep;
        T* storage = AllocateSlots<T>(newCapacity);
        if (index) std::memcpy(storage, elements, static_cast<size_t>(index) * sizeof(T));
        if (newCount > index)
            std::memcpy(storage + index, elements + index + 1, static_cast<size_t>(newCount - index) * sizeof(T));
        std::free(elements);
        elements = storage;
        capacity = static_cast<uint32_t>(newCapacity);
    }
    count = newCount;
}

template <class T>
void PArrayStore<T>::Free() {
    std::free(elements);
    elements = nullptr;
    capacity = 0;
    count = 0;
}

template <class T>
void PArrayStore<T>::CopyFrom(const PArrayStore& other) {
    // The old storage is released first. The grow step is copied even when the source is empty, in
    // which case no storage is allocated.
    Free();
    growStep = other.growStep;
    if (other.count == 0) return;
    // The copy is sized exactly to the count, so its first insertion will reallocate.
    elements = AllocateSlots<T>(other.count);
    std::memcpy(elements, other.elements, static_cast<size_t>(other.count) * sizeof(T));
    capacity = count = other.count;
}

// These explicit instantiations are the only ones the member definitions above produce, which
// covers the element types the array classes use.
template struct PArrayStore<void*>;
template struct PArrayStore<PString*>;
template struct PArrayStore<double>;
template struct PArrayStore<uint32_t>;
template struct PArrayStore<uint64_t>;

}  // namespace pbase_detail

// ---------------------------------------------------------------------------------------------
// PArrayPtr

PArrayPtr::~PArrayPtr() { m_s.Free(); }

// Removing every slot from the front, one at a time, ends with no storage; so does freeing it.
void PArrayPtr::RemoveAll() { m_s.Free(); }

// Linear scan that reports the first slot holding exactly this pointer.
bool PArrayPtr::Find(const void* p, uint32_t* index) const {
    for (uint32_t i = 0; i < m_s.count; ++i) {
        if (m_s.elements[i] == p) {
            if (index) *index = i;
            return true;
        }
    }
    return false;
}

void PArrayPtr::Sort(int (*compare)(const void*, const void*)) {
    if (m_s.count > 1 && compare) std::qsort(m_s.elements, m_s.count, sizeof(void*), compare);
}

// ---------------------------------------------------------------------------------------------
// PArrayString

namespace {

// Slots hold PString pointers, and a null slot sorts as the empty string.
const PString& SlotText(const void* slot) {
    static const PString empty;
    const PString* s = *static_cast<PString* const*>(slot);
    return s ? *s : empty;
}
int CompareAscending(const void* a, const void* b) { return SlotText(a).Cmp(SlotText(b).c_str()); }
// Descending order is obtained by swapping the arguments of the ascending comparison.
int CompareDescending(const void* a, const void* b) { return SlotText(b).Cmp(SlotText(a).c_str()); }
int CompareAscendingNoCase(const void* a, const void* b) { return SlotText(a).CmpNoCase(SlotText(b).c_str()); }
int CompareDescendingNoCase(const void* a, const void* b) { return SlotText(b).CmpNoCase(SlotText(a).c_str()); }

}  // namespace

// Deep copy: every string is duplicated, so each array owns its own PStrings. The grow step is not
// copied and stays 4.
PArrayString::PArrayString(const PArrayString& other) {
    for (uint32_t i = 0; i < other.m_s.count; ++i) Add(other.Item(i));
}

PArrayString& PArrayString::operator=(const PArrayString& other) {
    if (this == &other) return *this;
    // Clear deletes the old strings but keeps their storage before the copies are added.
    Clear();
    for (uint32_t i = 0; i < other.m_s.count; ++i) Add(other.Item(i));
    return *this;
}

PArrayString::~PArrayString() { RemoveAll(); }

// The array owns the new PString; RemoveAt, Clear and RemoveAll delete it.
void PArrayString::Add(const PString& s) { m_s.InsertAt(new PString(s), m_s.count); }

void PArrayString::Add(const char16_t* text) { m_s.InsertAt(new PString(text), m_s.count); }

void PArrayString::Insert(const PString& s, uint32_t index) { m_s.InsertAt(new PString(s), index); }

void PArrayString::Insert(const char16_t* text, uint32_t index) { m_s.InsertAt(new PString(text), index); }

void PArrayString::RemoveAt(uint32_t index) {
    if (index >= m_s.count) return;
    // The string is deleted before its slot is shifted away, while its pointer is still at index.
    delete m_s.elements[index];
    m_s.RemoveAt(index);
}

// The end state of removing the first string until none is left, reached in linear time: every
// string deleted, count 0, the storage as large as those removals would have left it, all slots 0.
void PArrayString::Clear() {
    // This replays RemoveAt's shrink rule for each count from count down to 1. For example, with
    // count 10, capacity 13 and step 4: at n = 5, 13 - 4 = 9 ≥ 8 gives capacity 8; then at n = 1,
    // 8 - 0 = 8 ≥ 8 gives 4.
    if (m_s.count == 0) return;
    for (uint32_t i = 0; i < m_s.count; ++i) delete m_s.elements[i];
    uint32_t capacity = m_s.capacity;
    for (uint32_t n = m_s.count; n > 0; --n) {
        if (capacity - (n - 1) >= 2 * m_s.growStep) capacity = (n - 1) + m_s.growStep;
    }
    if (capacity != m_s.capacity) {
        std::free(m_s.elements);
        // calloc leaves every slot zero, as RemoveAt's zeroing of vacated slots would.
        m_s.elements = static_cast<PString**>(std::calloc(capacity, sizeof(PString*)));
        if (!m_s.elements) FatalArrayAllocation();
        m_s.capacity = capacity;
    } else {
        std::memset(static_cast<void*>(m_s.elements), 0, static_cast<size_t>(capacity) * sizeof(PString*));
    }
    m_s.count = 0;
}

void PArrayString::RemoveAll() {
    for (uint32_t i = 0; i < m_s.count; ++i) delete m_s.elements[i];
    m_s.Free();
}

bool PArrayString::Find(const char16_t* text, uint32_t* index, bool caseSensitive) const {
    for (uint32_t i = 0; i < m_s.count; ++i) {
        const PString* s = m_s.elements[i];
        // A null slot never matches, even an empty text.
        if (!s) continue;
        if ((caseSensitive ? s->Cmp(text) : s->CmpNoCase(text)) == 0) {
            if (index) *index = i;
            return true;
        }
    }
    return false;
}

void PArrayString::Sort(bool ascending, bool caseSensitive) {
    if (m_s.count < 2) return;
    int (*compare)(const void*, const void*) =
        caseSensitive ? (ascending ? CompareAscending : CompareDescending)
                      : (ascending ? CompareAscendingNoCase : CompareDescendingNoCase);
    std::qsort(m_s.elements, m_s.count, sizeof(PString*), compare);
}

// ---------------------------------------------------------------------------------------------
// Value arrays

PArrayFloat64& PArrayFloat64::operator=(const PArrayFloat64& other) {
    // The self-assignment guard is needed because CopyFrom frees this array's storage before
    // reading other.
    if (this != &other) m_s.CopyFrom(other.m_s);
    return *this;
}

bool PArrayFloat64::operator==(const PArrayFloat64& other) const {
    if (m_s.count != other.m_s.count) return false;
    for (uint32_t i = 0; i < m_s.count; ++i)
        if (!(m_s.elements[i] == other.m_s.elements[i])) return false;
    return true;
}

PArrayUint32& PArrayUint32::operator=(const PArrayUint32& other) {
    if (this != &other) m_s.CopyFrom(other.m_s);
    return *this;
}

bool PArrayUint32::operator==(const PArrayUint32& other) const {
    if (m_s.count != other.m_s.count) return false;
    for (uint32_t i = 0; i < m_s.count; ++i)
        if (m_s.elements[i] != other.m_s.elements[i]) return false;
    return true;
}

// Reports the first index holding v.
bool PArrayUint32::Find(uint32_t v, uint32_t* index) const {
    for (uint32_t i = 0; i < m_s.count; ++i) {
        if (m_s.elements[i] == v) {
            if (index) *index = i;
            return true;
        }
    }
    return false;
}

PArrayUint64& PArrayUint64::operator=(const PArrayUint64& other) {
    if (this != &other) m_s.CopyFrom(other.m_s);
    return *this;
}
