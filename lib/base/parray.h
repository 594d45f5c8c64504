#pragma once
// Growable arrays: untyped pointers (never owned), owned PString objects, doubles and unsigned
// 32/64-bit numbers. Storage grows by the grow step (4) beyond what is needed and is given back
// once twice the grow step of slots would stand empty. Item() is not bounds-checked; RemoveAt
// ignores an index at or past the count and InsertAt clips it to the count.
#include <cstdint>

#include "base/pstring.h"

namespace pbase_detail {
// Storage shared by the arrays: elements of a trivially copyable type T.
template <class T>
struct PArrayStore {
    T* elements = nullptr;
    uint32_t capacity = 0;
    uint32_t count = 0;
    uint32_t growStep = 4;

    void InsertAt(const T& value, uint32_t index);
    void RemoveAt(uint32_t index);
    void Free();
    void CopyFrom(const PArrayStore& other);  // exactly count elements, grow step copied
};
}  // namespace pbase_detail

class PArrayPtr {
public:
    PArrayPtr() = default;
    ~PArrayPtr();
    PArrayPtr(const PArrayPtr&) = delete;
    PArrayPtr& operator=(const PArrayPtr&) = delete;

    uint32_t GetCount() const { return m_s.count; }
    bool IsEmpty() const { return m_s.count == 0; }
    uint32_t GetCapacity() const { return m_s.capacity; }
    void*& Item(uint32_t index) { return m_s.elements[index]; }
    void* Item(uint32_t index) const { return m_s.elements[index]; }
    void* operator[](uint32_t index) const { return m_s.elements[index]; }

    void Add(void* p) { m_s.InsertAt(p, m_s.count); }
    void InsertAt(void* p, uint32_t index) { m_s.InsertAt(p, index); }
    void RemoveAt(uint32_t index) { m_s.RemoveAt(index); }
    void RemoveAll();  // frees the slot storage, never the pointees
    bool Find(const void* p, uint32_t* index = nullptr) const;
    // Quicksort of the slots (not stable); the comparison gets pointers to two slots (void* const*).
    void Sort(int (*compare)(const void*, const void*));
    // Extra slots added on each growth (4 after construction); a long list that keeps growing may
    // raise it so that growth is not quadratic.
    void SetGrowStep(uint32_t step) { m_s.growStep = step ? step : 1; }
    uint32_t GetGrowStep() const { return m_s.growStep; }

private:
    pbase_detail::PArrayStore<void*> m_s;
};

class PArrayString {
public:
    PArrayString() = default;
    PArrayString(const PArrayString& other);
    PArrayString& operator=(const PArrayString& other);
    ~PArrayString();

    uint32_t GetCount() const { return m_s.count; }
    bool IsEmpty() const { return m_s.count == 0; }
    uint32_t GetCapacity() const { return m_s.capacity; }
    PString& Item(uint32_t index) { return *m_s.elements[index]; }
    const PString& Item(uint32_t index) const { return *m_s.elements[index]; }
    const PString& operator[](uint32_t index) const { return *m_s.elements[index]; }

    void Add(const PString& s);
    void Add(const char16_t* text);
    void Insert(const PString& s, uint32_t index);
    void Insert(const char16_t* text, uint32_t index);
    void RemoveAt(uint32_t index);  // deletes the string
    void Clear();                   // deletes every string; the storage stays
    void RemoveAll();               // deletes every string and frees the storage
    bool Find(const char16_t* text, uint32_t* index = nullptr, bool caseSensitive = true) const;
    bool Find(const PString& s, uint32_t* index = nullptr, bool caseSensitive = true) const {
        return Find(s.c_str(), index, caseSensitive);
    }
    void Sort(bool ascending = true, bool caseSensitive = true);
    // Extra slots added on each growth (4 after construction); a long list that keeps growing may
    // raise it so that growth is not quadratic.
    void SetGrowStep(uint32_t step) { m_s.growStep = step ? step : 1; }
    uint32_t GetGrowStep() const { return m_s.growStep; }

private:
    pbase_detail::PArrayStore<PString*> m_s;
};

class PArrayFloat64 {
public:
    PArrayFloat64() = default;
    PArrayFloat64(const PArrayFloat64& other) { m_s.CopyFrom(other.m_s); }
    PArrayFloat64& operator=(const PArrayFloat64& other);
    ~PArrayFloat64() { m_s.Free(); }
    bool operator==(const PArrayFloat64& other) const;
    bool operator!=(const PArrayFloat64& other) const { return !(*this == other); }

    uint32_t GetCount() const { return m_s.count; }
    bool IsEmpty() const { return m_s.count == 0; }
    uint32_t GetCapacity() const { return m_s.capacity; }
    double& Item(uint32_t index) { return m_s.elements[index]; }
    double Item(uint32_t index) const { return m_s.elements[index]; }
    double operator[](uint32_t index) const { return m_s.elements[index]; }

    void Add(double v) { m_s.InsertAt(v, m_s.count); }
    void InsertAt(double v, uint32_t index) { m_s.InsertAt(v, index); }
    void RemoveAt(uint32_t index) { m_s.RemoveAt(index); }
    void RemoveAll() { m_s.Free(); }

private:
    pbase_detail::PArrayStore<double> m_s;
};

class PArrayUint32 {
public:
    PArrayUint32() = default;
    PArrayUint32(const PArrayUint32& other) { m_s.CopyFrom(other.m_s); }
    PArrayUint32& operator=(const PArrayUint32& other);
    ~PArrayUint32() { m_s.Free(); }
    bool operator==(const PArrayUint32& other) const;
    bool operator!=(const PArrayUint32& other) const { return !(*this == other); }

    uint32_t GetCount() const { return m_s.count; }
    bool IsEmpty() const { return m_s.count == 0; }
    uint32_t GetCapacity() const { return m_s.capacity; }
    uint32_t& Item(uint32_t index) { return m_s.elements[index]; }
    uint32_t Item(uint32_t index) const { return m_s.elements[index]; }
    uint32_t operator[](uint32_t index) const { return m_s.elements[index]; }

    void Add(uint32_t v) { m_s.InsertAt(v, m_s.count); }
    void InsertAt(uint32_t v, uint32_t index) { m_s.InsertAt(v, index); }
    void RemoveAt(uint32_t index) { m_s.RemoveAt(index); }
    void RemoveAll() { m_s.Free(); }
    bool Find(uint32_t v, uint32_t* index = nullptr) const;

private:
    pbase_detail::PArrayStore<uint32_t> m_s;
};

class PArrayUint64 {
public:
    PArrayUint64() = default;
    PArrayUint64(const PArrayUint64& other) { m_s.CopyFrom(other.m_s); }
    PArrayUint64& operator=(const PArrayUint64& other);
    ~PArrayUint64() { m_s.Free(); }

    uint32_t GetCount() const { return m_s.count; }
    bool IsEmpty() const { return m_s.count == 0; }
    uint32_t GetCapacity() const { return m_s.capacity; }
    uint64_t& Item(uint32_t index) { return m_s.elements[index]; }
    uint64_t Item(uint32_t index) const { return m_s.elements[index]; }
    uint64_t operator[](uint32_t index) const { return m_s.elements[index]; }

    void Add(uint64_t v) { m_s.InsertAt(v, m_s.count); }
    void InsertAt(uint64_t v, uint32_t index) { m_s.InsertAt(v, index); }
    void RemoveAt(uint32_t index) { m_s.RemoveAt(index); }
    void RemoveAll() { m_s.Free(); }

private:
    pbase_detail::PArrayStore<uint64_t> m_s;
};
