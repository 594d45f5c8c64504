/*
 * Stores untyped pointers under UTF-16 keys in separately chained buckets: each bucket holds
 * heap-allocated elements that carry the key's hash, a copy of the key and the value. Insert grows
 * the bucket array along the fixed list kPrimes once the load reaches 0.85. Rehash moves elements
 * by their stored hash and never hashes a key again. Lookups, removal and iteration visit buckets
 * in array order and each bucket in insertion order, while m_keys keeps a parallel list of every
 * inserted key. A byte hash and a tolerant comparison of doubles built on their bit patterns sit
 * beside the table.
 */
#include "base/phashtable.h"

#include <cstring>
#include <new>

namespace {

// Bucket counts the table steps through, each roughly double the one before; the last still fits
// in uint32_t, and past it NextPrime gives 0 and the table stops growing.
const uint32_t kPrimes[] = {7,        13,        29,        53,        97,        193,       389,
                            769,      1543,      3079,      6151,      12289,     24593,     49157,
                            98317,    196613,    393241,    786433,    1572869,   3145739,   6291469,
                            12582917, 25165843,  50331653,  100663319, 201326611, 402653189, 805306457,
                            1610612741, 3221225473u, 4294967291u};

// One mixing step per byte; HashOneAtATime and HashKey both feed bytes through it and close with
// HashFinish.
inline uint32_t HashStep(uint32_t h, uint8_t byte) {
    h += byte;
    h += h << 10;
    h ^= h >> 6;
    return h;
}

inline uint32_t HashFinish(uint32_t h) {
    h += h << 3;
    h ^= h >> 11;
    h += h << 15;
    return h;
}

// Counts code units up to the terminating zero; a null key has length 0.
size_t KeyLength(const char16_t* key) {
    size_t n = 0;
    if (key)
        while (key[n]) ++n;
    return n;
}

// Exact comparison of UTF-16 code units, so keys that differ only in case are different keys; the
// length test comes first, and an empty key skips memcmp.
bool KeyEquals(const PString& stored, const char16_t* key, size_t length) {
    return size_t(stored.Length()) == length &&
           (length == 0 || std::memcmp(stored.c_str(), key, length * sizeof(char16_t)) == 0);
}

}  // namespace

uint32_t HashOneAtATime(const void* bytes, size_t length) {
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    uint32_t h = 0;
    for (size_t i = 0; i < length; ++i) h = HashStep(h, p[i]);
    return HashFinish(h);
}

// Worked case: for +0.0 and -0.0, ia stays 0 and ib (2^63) maps to 2^63 - 2^63 = 0, so d is 0 and
// they match; 1.0 and the next double up give d = 1. A negative maxUnits never matches.
bool AlmostEqualUlps(double a, double b, int64_t maxUnits) {
    if (maxUnits < 0) return false;
    uint64_t ia, ib;
    std::memcpy(&ia, &a, sizeof ia);
    std::memcpy(&ib, &b, sizeof ib);
    // Map the sign-magnitude bit patterns onto one two's-complement scale (2^63 - x for negative
    // values, in wrapping unsigned arithmetic) so that integer order follows numeric order.
    const uint64_t signBit = uint64_t(1) << 63;
    if (ia & signBit) ia = signBit - ia;
    if (ib & signBit) ib = signBit - ib;
    uint64_t d = ia - ib;  // the signed difference, wrapped
    // A difference of exactly 2^63 cannot be negated (0 - 2^63 wraps to itself), so it is clamped
    // to the largest positive difference; any other negative difference is negated into its
    // magnitude.
    if (d == signBit)
        d = signBit - 1;
    else if (d & signBit)
        d = 0 - d;
    return d <= uint64_t(maxUnits);
}

// Deleting a bucket deletes its elements but never the values they point to.
PHashTableBucket::~PHashTableBucket() { DeleteElements(); }

void PHashTableBucket::DeleteElements() {
    for (int i = 0; i < int(m_elements.GetCount()); ++i) delete static_cast<PHashTableElement*>(m_elements.Item(i));
    m_elements.RemoveAll();
}

// With nothrow allocation, a failed array leaves m_bucketCount at 0; Insert then tries again, and
// lookups find nothing meanwhile.
PHashTable::PHashTable() {
    m_buckets = new (std::nothrow) PHashTableBucket[kPrimes[0]];
    if (m_buckets) m_bucketCount = kPrimes[0];
}

// delete[] runs each bucket's destructor, which deletes the elements; the values stay with the
// caller.
PHashTable::~PHashTable() {
    delete[] m_buckets;
    m_keys.Clear();
}

// For example NextPrime(5) is 7, NextPrime(7) is 13, and NextPrime(4294967291) is 0.
uint32_t PHashTable::NextPrime(uint32_t n) {
    for (uint32_t p : kPrimes)
        if (p > n) return p;
    return 0;
}

// Feeds each code unit low byte first, so the result equals HashOneAtATime over the key's bytes
// laid out little-endian, whatever the host's byte order.
uint32_t PHashTable::HashKey(const char16_t* key, size_t length) {
    uint32_t h = 0;
    for (size_t i = 0; i < length; ++i) {
        const uint16_t unit = static_cast<uint16_t>(key[i]);
        h = HashStep(h, uint8_t(unit & 0xFF));
        h = HashStep(h, uint8_t(unit >> 8));
    }
    return HashFinish(h);
}

void PHashTable::Rehash(uint32_t bucketCount) {
    // The new array comes first: when it cannot be had, the table stays as it was.
    PHashTableBucket* fresh = new (std::nothrow) PHashTableBucket[bucketCount];
    if (!fresh) return;
    PHashTableBucket* old = m_buckets;
    const uint32_t oldCount = m_bucketCount;
    for (uint32_t b = 0; b < oldCount; ++b) {
        PArrayPtr& elements = old[b].m_elements;
        for (int i = 0; i < int(elements.GetCount()); ++i) {
            PHashTableElement* e = static_cast<PHashTableElement*>(elements.Item(i));
            // Elements of one key share a hash and so came from one old bucket in insertion order;
            // they keep that order in the new bucket, which Get and GetAll rely on.
            fresh[e->m_hash % bucketCount].m_elements.Add(e);
        }
        // Emptying the old list before delete[] old keeps the old buckets' destructors from
        // deleting the moved elements.
        elements.RemoveAll();  // the elements now live in the new buckets
    }
    m_buckets = fresh;
    m_bucketCount = bucketCount;
    delete[] old;
    // Let the key list grow with the table rather than a few slots at a time.
    uint32_t step = bucketCount / 2;
    if (step > (1u << 22)) step = 1u << 22;
    if (step > m_keys.GetGrowStep()) m_keys.SetGrowStep(step);
}

void PHashTable::Insert(const char16_t* key, void* value) {
    if (!key) key = u"";
    // Growth is checked before adding: with 7 buckets, 6/7 ≈ 0.857 reaches 0.85, so the seventh
    // insertion first rehashes into 13 buckets; with 13, 11/13 ≈ 0.846 does not, 12/13 does. At
    // the last prime NextPrime gives 0 and chains just lengthen.
    if (m_growthEnabled && m_bucketCount > 0 && double(m_count) / double(m_bucketCount) >= 0.85) {
        const uint32_t next = NextPrime(m_bucketCount);
        if (next != 0) Rehash(next);
    }
    if (m_bucketCount == 0) {  // the first array could not be had; try again
        m_buckets = new (std::nothrow) PHashTableBucket[kPrimes[0]];
        if (!m_buckets) return;
        m_bucketCount = kPrimes[0];
    }
    const size_t length = KeyLength(key);
    const uint32_t hash = HashKey(key, length);
    // The element and the key list each keep a PString of the key; when the element cannot be
    // allocated, neither the count nor the key list changes.
    PString copy(key);
    PHashTableElement* e = new (std::nothrow) PHashTableElement(hash, copy, value);
    if (!e) return;
    m_buckets[hash % m_bucketCount].m_elements.Add(e);
    // m_count counts elements, so a key inserted twice counts twice.
    ++m_count;
    m_keys.Add(copy);
}

PHashTableElement* PHashTable::FindFirst(const char16_t* key) const {
    if (!key) key = u"";
    if (m_bucketCount == 0) return nullptr;
    const size_t length = KeyLength(key);
    const uint32_t hash = HashKey(key, length);
    // Only the bucket the hash selects can hold the key, and its first match is the earliest
    // inserted element of that key.
    const PArrayPtr& elements = m_buckets[hash % m_bucketCount].m_elements;
    for (int i = 0; i < int(elements.GetCount()); ++i) {
        PHashTableElement* e = static_cast<PHashTableElement*>(elements.Item(i));
        // the stored hash spares most visits to the key text
        if (e->m_hash == hash && KeyEquals(e->m_key, key, length)) return e;
    }
    return nullptr;
}

void* PHashTable::Get(const char16_t* key) const {
    PHashTableElement* e = FindFirst(key);
    return e ? e->m_value : nullptr;
}

bool PHashTable::GetAll(const char16_t* key, PArrayPtr& out) const {
    // out is emptied even when the table is empty or the key absent.
    out.RemoveAll();
    if (!key) key = u"";
    if (m_bucketCount == 0) return false;
    const size_t length = KeyLength(key);
    const uint32_t hash = HashKey(key, length);
    const PArrayPtr& elements = m_buckets[hash % m_bucketCount].m_elements;
    for (int i = 0; i < int(elements.GetCount()); ++i) {
        PHashTableElement* e = static_cast<PHashTableElement*>(elements.Item(i));
        if (e->m_hash == hash && KeyEquals(e->m_key, key, length)) out.Add(e->m_value);
    }
    return out.GetCount() > 0;
}

void PHashTable::Remove(const char16_t* key) {
    if (!key) key = u"";
    if (m_bucketCount == 0) return;
    const size_t length = KeyLength(key);
    const uint32_t hash = HashKey(key, length);
    PArrayPtr& elements = m_buckets[hash % m_bucketCount].m_elements;
    for (int i = 0; i < int(elements.GetCount()); ++i) {
        PHashTableElement* e = static_cast<PHashTableElement*>(elements.Item(i));
        if (e->m_hash == hash && KeyEquals(e->m_key, key, length)) {
            // Only the earliest element of the key goes; later duplicates stay, so the next Get
            // returns the next one. The value is not freed.
            delete e;
            elements.RemoveAt(i);
            --m_count;
            uint32_t index = 0;
            // The key list loses the one entry Find reports; when Find reports none, the list is
            // left as it is.
            if (m_keys.Find(key, &index, true)) m_keys.RemoveAt(index);
            return;
        }
    }
}

void PHashTable::RemoveAll() {
    // The buckets stay allocated, so later insertions do not rehash until the load rises again.
    for (uint32_t b = 0; b < m_bucketCount; ++b) m_buckets[b].DeleteElements();
    m_count = 0;
    m_keys.Clear();
}

// bucketIndex and elementIndex are the caller's cursor: GetFirst points them at element 0 of the
// first nonempty bucket and GetNext steps on from there. Outputs are cleared first, so on false
// value is null and key empty.
bool PHashTable::GetFirst(uint32_t& bucketIndex, uint32_t& elementIndex, void** value, PString* key) const {
    bucketIndex = 0;
    elementIndex = 0;
    if (value) *value = nullptr;
    if (key) key->Clear();
    for (; bucketIndex < m_bucketCount; ++bucketIndex) {
        const PArrayPtr& elements = m_buckets[bucketIndex].m_elements;
        if (elements.GetCount() > 0) {
            const PHashTableElement* e = static_cast<const PHashTableElement*>(elements.Item(0));
            if (value) *value = e->m_value;
            if (key) *key = e->m_key;
            return true;
        }
    }
    return false;
}

bool PHashTable::GetNext(uint32_t& bucketIndex, uint32_t& elementIndex, void** value, PString* key) const {
    // Moves to the next element; when a bucket runs out it resets elementIndex and goes on to the
    // next bucket, skipping empty ones. After false, bucketIndex equals the bucket count.
    ++elementIndex;
    if (value) *value = nullptr;
    if (key) key->Clear();
    while (bucketIndex < m_bucketCount) {
        const PArrayPtr& elements = m_buckets[bucketIndex].m_elements;
        if (elementIndex < uint32_t(elements.GetCount())) {
            const PHashTableElement* e = static_cast<const PHashTableElement*>(elements.Item(int(elementIndex)));
            if (value) *value = e->m_value;
            if (key) *key = e->m_key;
            return true;
        }
        elementIndex = 0;
        ++bucketIndex;
    }
    return false;
}

// Walks the buckets subtracting their sizes: with sizes 2, 0 and 3, n = 3 becomes 1 after the
// first bucket, stays 1 past the empty one, and picks element 1 of the third. Each call may pass
// over every bucket.
void* PHashTable::GetAt(uint32_t n) const {
    if (n >= m_count) return nullptr;
    for (uint32_t b = 0; b < m_bucketCount; ++b) {
        const PArrayPtr& elements = m_buckets[b].m_elements;
        const uint32_t size = uint32_t(elements.GetCount());
        if (n < size) return static_cast<const PHashTableElement*>(elements.Item(int(n)))->m_value;
        n -= size;
    }
    return nullptr;
}
