#pragma once

// Growable heap area: the storage layer under every byte block of the library.
// Growth zero-fills the new bytes and never moves content out of the area; the area only
// shrinks when the object dies.
class CCmnMemory {
public:
    explicit CCmnMemory(int size = 0);
    virtual ~CCmnMemory();
    CCmnMemory(const CCmnMemory& other);
    CCmnMemory& operator=(const CCmnMemory& other);

    // Grows the area to exactly size bytes when it is smaller. Returns the storage (null when
    // growth failed; the area is then unchanged).
    unsigned char* Alloc(int size);
    unsigned char* Extend(int add);

    // Inline: every byte block reaches its bytes through it.
    unsigned char* GetBuffer(int offset = 0) const {
        if (!m_storage || offset < 0 || offset > m_capacity) return nullptr;
        return m_storage + offset;
    }
    int GetBufferSize() const { return m_capacity; }

    // Copies len bytes to offset, growing in steps of 256 bytes when grow is set.
    bool SetData(const void* src, int len, int offset, bool grow);

private:
    unsigned char* m_storage = nullptr;
    int m_capacity = 0;
};
