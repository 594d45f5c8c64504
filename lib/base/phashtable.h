#pragma once
// PHashTable maps wide-text keys to untyped pointers; a key may hold several values. Also the byte hash
// HashOneAtATime and AlmostEqualUlps, the tolerant comparison of doubles.
#include <cstddef>
#include <cstdint>

#include "base/parray.h"
#include "base/pstring.h"

// Jenkins' one-at-a-time hash of length bytes, in 32-bit unsigned arithmetic; 0 for no bytes.
uint32_t HashOneAtATime(const void* bytes, size_t length);

// True when at most maxUnits representable doubles lie between a and b (+0 and -0 are equal).
// The system compares numbers with maxUnits 2.
bool AlmostEqualUlps(double a, double b, int64_t maxUnits);

class PHashTableElement {
public:
    PHashTableElement(uint32_t hash, const PString& key, void* value) : m_hash(hash), m_key(key), m_value(value) {}
    virtual ~PHashTableElement() = default;

    uint32_t m_hash;
    PString m_key;
    void* m_value;  // never owned
};

// The elements of one bucket, in the order they were added; destroying a bucket deletes them.
class PHashTableBucket {
public:
    PHashTableBucket() = default;
    virtual ~PHashTableBucket();
    PHashTableBucket(const PHashTableBucket&) = delete;
    PHashTableBucket& operator=(const PHashTableBucket&) = delete;

    void DeleteElements();

    PArrayPtr m_elements;  // PHashTableElement*
};

class PHashTable {
public:
    PHashTable();
    virtual ~PHashTable();
    PHashTable(const PHashTable&) = delete;
    PHashTable& operator=(const PHashTable&) = delete;

    // Adds an element; an existing key is not replaced (each insertion is its own element).
    void Insert(const char16_t* key, void* value);
    // The value of the first element whose key equals key (case-sensitive); null when none.
    void* Get(const char16_t* key) const;
    // Every value stored under key, in insertion order; out is emptied first. True when any.
    bool GetAll(const char16_t* key, PArrayPtr& out) const;
    // Removes the first element stored under key (the value itself is left alone).
    void Remove(const char16_t* key);
    // Removes every element; the bucket count stays.
    void RemoveAll();
    uint32_t GetCount() const { return m_count; }

    // Iteration in bucket order. Inserting during an iteration may invalidate both indexes.
    bool GetFirst(uint32_t& bucketIndex, uint32_t& elementIndex, void** value = nullptr, PString* key = nullptr) const;
    bool GetNext(uint32_t& bucketIndex, uint32_t& elementIndex, void** value = nullptr, PString* key = nullptr) const;
    // The value of the n-th element in iteration order; null when n is out of range.
    void* GetAt(uint32_t n) const;

    // Every key in insertion order, duplicates included.
    const PArrayString& GetKeys() const { return m_keys; }
    uint32_t GetBucketCount() const { return m_bucketCount; }

    // The first bucket count of the table's prime list that is greater than n; 0 when none is.
    static uint32_t NextPrime(uint32_t n);

private:
    static uint32_t HashKey(const char16_t* key, size_t length);
    PHashTableElement* FindFirst(const char16_t* key) const;
    void Rehash(uint32_t bucketCount);

    uint32_t m_count = 0;
    PHashTableBucket* m_buckets = nullptr;
    uint32_t m_bucketCount = 0;
    bool m_growthEnabled = true;
    PArrayString m_keys;
};
