#pragma once

// The memory under the cell store: the cells of a row are one packed byte vector, and the vectors of 256 rows share
// one buffer, a block. The layer knows nothing of cells: an item is a slot (the column), a one-byte code (the XLate)
// and a payload whose size the owner registers for each code.
//
// A vector, little-endian:
//   0  2  item count: the last used slot plus 1
//   2  4  offset of the last run from the vector's first byte (the vector's end when the count is 0)
//   6  H  items header, whose size and default bytes the owner sets
//   then runs, in slot order:
//     0x80 | n             n empty slots (1..127)
//     n, x                 n items (1..127) of the fixed code x, then their payloads
//     1, x | 0x80, S       one extended item of S payload bytes, then the payload
// The last run always holds items. Appending in slot order grows the last run or adds one at the vector's end.
// Replacing or deleting items writes again only the runs that hold them and, where the edit reaches a run's edge,
// the run beside it, so that runs of one code join within the limit; inserting and shifting slots flattens the
// vector and writes it again.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <QtContainerFwd>

using TMMUPtr = uint8_t*;

namespace MMU {

constexpr int BlockRows = 256;
constexpr int MaxSlot = 16384;
constexpr int RunLimit = 127;
constexpr uint8_t ExtendedBit = 0x80;
constexpr uint8_t GapBit = 0x80;
constexpr int VectorHeader = 6;

inline uint16_t Read16(const uint8_t* at) {
    uint16_t value;
    std::memcpy(&value, at, 2);
    return value;
}

inline uint32_t Read32(const uint8_t* at) {
    uint32_t value;
    std::memcpy(&value, at, 4);
    return value;
}

inline void Write16(uint8_t* at, uint16_t value) {
    std::memcpy(at, &value, 2);
}

inline void Write32(uint8_t* at, uint32_t value) {
    std::memcpy(at, &value, 4);
}

/// Bytes that a gap of `count` empty slots takes.
constexpr int GapBytes(int count) {
    return count / RunLimit + (count % RunLimit != 0);
}

} // namespace MMU

/// The process-wide tables of the layer and what can be read from one vector.
class TXLSMMUVectorManager {
public:
    static void SetXLate(uint8_t code, int size) { FSizes[code] = uint8_t(size); }
    static void SetItemsHeaderSize(int size, const uint8_t* defaults);

    /// Asked when the last item of a vector is deleted, with its items header: whether the vector stays.
    static void SetKeepEmptyVector(bool (*keep)(const uint8_t* header)) { FKeepEmpty = keep; }
    static bool KeepsEmptyVector(const uint8_t* header) { return FKeepEmpty && FKeepEmpty(header); }

    static int ItemSize(uint8_t xlate) { return FSizes[xlate]; }
    static int HeaderSize() { return FHeaderSize; }
    static const uint8_t* DefaultHeader() { return FDefaultHeader.data(); }
    static int RunsOffset() { return MMU::VectorHeader + FHeaderSize; }

    static int ItemCount(const uint8_t* vector) { return MMU::Read16(vector); }
    static int LastItem(const uint8_t* vector) { return ItemCount(vector) - 1; }
    static int LastRunOffset(const uint8_t* vector) { return int(MMU::Read32(vector + 2)); }

    /// Slots of the run that starts at `run`.
    static int RunSlots(const uint8_t* run) {
        if (run[0] & MMU::GapBit)
            return run[0] & ~MMU::GapBit;
        return run[1] & MMU::ExtendedBit ? 1 : run[0];
    }

    /// Bytes of the run that starts at `run`.
    static int RunSize(const uint8_t* run) {
        if (run[0] & MMU::GapBit)
            return 1;
        if (run[1] & MMU::ExtendedBit)
            return 4 + MMU::Read16(run + 2);
        return 2 + run[0] * FSizes[run[1]];
    }

    static int MemorySize(const uint8_t* vector) {
        if (ItemCount(vector) == 0)
            return RunsOffset();
        const int last = LastRunOffset(vector);
        return last + RunSize(vector + last);
    }

    /// The first used slot, -1 when there is none.
    static int FirstItem(const uint8_t* vector);

    /// Checks a vector's runs against its count and size; lists them when `list` is given. A fault is added to the
    /// list, or thrown as EFormatError without one.
    static bool WalkVector(const uint8_t* vector, int size, QStringList* list);

private:
    static inline std::array<uint8_t, 256> FSizes{};
    static inline int FHeaderSize = 0;
    static inline std::array<uint8_t, 64> FDefaultHeader{};
    static inline bool (*FKeepEmpty)(const uint8_t*) = nullptr;
};

/// A cursor over the runs of one vector. Visiting the slots in increasing order walks each run once.
class TXLSMMUVectorIterator {
public:
    /// Positions on the first run; nothing is found in a null vector.
    void Clear(const uint8_t* vector) {
        FVector = vector;
        FCount = vector ? TXLSMMUVectorManager::ItemCount(vector) : 0;
        FPos = TXLSMMUVectorManager::RunsOffset();
        FEQIndex = FCount > 0 ? 0 : -1;
        if (FCount > 0)
            LoadRun();
    }

    /// Whether the slot holds an item. A slot inside a gap moves to the gap's last slot, so that a caller stepping
    /// forward skips the whole gap.
    bool Find(int& item) {
        if (item < 0 || item >= FCount)
            return false;
        if (item < FEQIndex)
            Clear(FVector);
        while (item >= FEQIndex + FSlotCount)
            Advance();
        if (FIsEmpty) {
            item = FEQIndex + FSlotCount - 1;
            return false;
        }
        const uint8_t* run = FVector + FPos;
        FResItem = FItemSize < 0 ? run + 2 : run + 2 + (item - FEQIndex) * FItemSize;
        return true;
    }

    /// The first used slot at or after `item`.
    bool FindNext(int& item) {
        for (item = std::max(item, 0); item < FCount; ++item)
            if (Find(item))
                return true;
        return false;
    }

    /// The first used slot after `item`, the slot found last; within a run this is one step, and the next run of
    /// items is reached over the gaps before it.
    bool FindNextAfter(int& item) {
        if (FIsEmpty)
            return FindNext(++item);
        if (++item < FEQIndex + FSlotCount) {
            FResItem += FItemSize;
            return true;
        }
        while (item < FCount) {
            Advance();
            if (!FIsEmpty) {
                FResItem = FVector + FPos + 2;
                return true;
            }
            item += FSlotCount;
        }
        return false;
    }

    /// The payload of the item found last; for an extended item its 16-bit size field, which the payload follows.
    const uint8_t* ResItem() const { return FResItem; }

    /// The code of the item found last, with bit 7 for an extended item.
    uint8_t ItemXL() const { return FItemXL; }

    int Count() const { return FCount; }

private:
    void LoadRun() {
        const uint8_t* run = FVector + FPos;
        FIsEmpty = run[0] & MMU::GapBit;
        if (FIsEmpty) {
            FSlotCount = run[0] & ~MMU::GapBit;
        } else {
            FItemXL = run[1];
            FSlotCount = FItemXL & MMU::ExtendedBit ? 1 : run[0];
            FItemSize = FItemXL & MMU::ExtendedBit ? -1 : TXLSMMUVectorManager::ItemSize(FItemXL);
        }
    }

    void Advance() {
        FPos += TXLSMMUVectorManager::RunSize(FVector + FPos);
        FEQIndex += FSlotCount;
        LoadRun();
    }

    const uint8_t* FVector = nullptr;
    const uint8_t* FResItem = nullptr;
    int FCount = 0;
    int FPos = 0;
    int FEQIndex = -1;
    int FSlotCount = 0;
    int FItemSize = 0;
    bool FIsEmpty = false;
    uint8_t FItemXL = 0;
};

/// The vectors of 256 consecutive rows, back to back in one buffer in no particular order. A vector that outgrows
/// its place moves to the end of the buffer; the bytes that it and removed vectors leave are taken back when they
/// outweigh the rest, or when the owner trims the block.
class TXLSMMUBlock {
public:
    TXLSMMUBlock() { VectorsOffs.fill(-1); }
    TXLSMMUBlock(const TXLSMMUBlock&) = delete;
    TXLSMMUBlock& operator=(const TXLSMMUBlock&) = delete;
    ~TXLSMMUBlock() { std::free(Memory); }

    const uint8_t* Vector(int slot) const {
        const int32_t offset = VectorsOffs[slot];
        return offset < 0 ? nullptr : Memory + offset;
    }

    bool IsEmpty() const { return Vectors == 0; }

    /// Bytes held, spare ones included.
    int64_t Allocated() const { return AllocSize; }

    int32_t MemSize = 0;   ///< Bytes in use in Memory, those left by moved and removed vectors included.
    int32_t AllocSize = 0; ///< Bytes allocated.
    int32_t Unused = 0;    ///< Bytes in use that no vector holds.
    int32_t Vectors = 0;   ///< Slots that have a vector.
    int32_t Hint = 0;      ///< Bytes to allocate at first.
    bool Dirty = false;    ///< For the owner: changed since it was last trimmed.
    uint8_t* Memory = nullptr;
    std::array<int32_t, MMU::BlockRows> VectorsOffs;
};

/// A vector, or some of its runs, flattened to one entry a slot, for the edits other than an append.
class TXLSMMURebuildVector {
public:
    /// Null gives an empty copy.
    void Load(const uint8_t* vector);

    /// Flattens the runs from `run` on that hold the next `count` slots, which end at a run's end; slot 0 is the first
    /// slot of `run`. Empty slots at the end stay.
    void LoadRuns(const uint8_t* run, int count);

    /// Empties the slots first..last and tells whether one held an item; the count stays.
    bool ClearItems(int first, int last);

    /// Drops the empty slots at the end.
    void Trim();

    /// The slot holds a new item of a fixed code, or an extended item of `size` payload bytes; its payload is
    /// undefined until the caller fills it through the pointer that WriteVector gives.
    void InsertXLateItem(int item, uint8_t xlate);
    void InsertExItem(int item, uint8_t xlate, int size);

    /// Slots from `item` on move up by `count`; what would pass the last slot is dropped.
    void InsertEmpty(int item, int count);

    /// Slots from `srcItem` on move down onto `destItem`, overwriting those between.
    void MoveItems(int srcItem, int destItem);

    int ItemCount() const { return int(FItems.size()); }

    /// The code of the last slot's item, 0 for an empty slot and the extended bit alone for an extended item.
    uint8_t LastKind() const {
        if (FItems.empty() || FItems.back() < 0)
            return 0;
        const uint8_t xlate = FMem[FItems.back()];
        return xlate & MMU::ExtendedBit ? MMU::ExtendedBit : xlate;
    }
    bool HasItem(int item) const { return item >= 0 && item < ItemCount() && FItems[item] >= 0; }

    /// The bytes of the whole vector.
    int RequiredMem() const { return TXLSMMUVectorManager::RunsOffset() + RunsSize(); }

    /// The bytes of the runs alone.
    int RunsSize() const;

    /// Writes the runs, the count and the last-run offset into a vector of RequiredMem bytes whose header is in
    /// place; the result is the payload of `item` (for an extended item its size field), null when it is empty.
    TMMUPtr WriteVector(uint8_t* vector, int item);

    /// Where the shorter run goes of the runs that slots of one kind take: after the runs of 127 (Left), or before
    /// them for the slots that reach the last one and do not start at the first (Tail) or also for those (Right).
    /// Rewriting some runs of a vector, slots of one kind that go on past them end in a full run, so that edits
    /// stepping towards those grow one short run and do not leave a short run behind at each step.
    enum class TAlign { Left, Tail, Right };

    /// Writes the runs alone, RunsSize bytes from `at`, with the result of WriteVector; `lastRun` becomes the offset
    /// from `at` of the last run that holds items, -1 when there is none.
    TMMUPtr WriteRuns(uint8_t* at, int item, TAlign align, int& lastRun);

private:
    bool FullLast(TAlign align, int first, int end) const {
        return end == ItemCount() && (align == TAlign::Right || (align == TAlign::Tail && first > 0));
    }

    int Append(int bytes);

    std::vector<uint8_t> FMem;
    std::vector<int32_t> FItems; ///< The entry of each slot in FMem, or -1 for an empty slot.
};

/// Works on one block at a time. Slots of vectors are rows 0..255 of the block; slots of items are columns.
class TXLSMMUBlockManager {
public:
    void SetBlock(TXLSMMUBlock* block) { FBlock = block; }
    TXLSMMUBlock* Block() const { return FBlock; }

    /// Null when the row has no vector or the slot is empty. For an extended item the XLate has bit 7 and the
    /// pointer is at its 16-bit size field.
    static const uint8_t* GetMem(const TXLSMMUBlock& block, int vector, int item, uint8_t& xlate);

    /// Makes the slot hold an item of a fixed code and gives its payload to fill; what was there goes.
    TMMUPtr AllocMem(int vector, int item, uint8_t xlate) {
        // The cheapest edit and the most common: one more item of the last run's code, by the vector at the end of
        // the buffer, which has room to spare.
        TXLSMMUBlock& block = *FBlock;
        const int32_t offset = block.VectorsOffs[vector];
        if (offset >= 0) {
            uint8_t* found = block.Memory + offset;
            if (item == TXLSMMUVectorManager::ItemCount(found) && item > 0) {
                uint8_t* run = found + TXLSMMUVectorManager::LastRunOffset(found);
                // A gap's byte is above the limit, and a fixed code has no extended bit.
                if (run[0] < MMU::RunLimit && run[1] == xlate) {
                    const int size = TXLSMMUVectorManager::ItemSize(xlate);
                    uint8_t* end = run + 2 + run[0] * size;
                    if (end == block.Memory + block.MemSize && int64_t(block.MemSize) + size <= block.AllocSize) {
                        block.MemSize += size;
                        ++run[0];
                        MMU::Write16(found, uint16_t(item + 1));
                        return end;
                    }
                }
            }
        }
        return AllocMemSlow(vector, item, xlate);
    }
    TMMUPtr AllocMemSlow(int vector, int item, uint8_t xlate);

    /// The same for an extended item of `size` payload bytes; the result points at its size field.
    TMMUPtr AllocMemEx(int vector, int item, uint8_t xlate, int size);

    /// Deletes the items of slots item1..item2; a vector left without items goes unless the keep-empty question
    /// says otherwise. Whether an item was deleted.
    bool FreeMem(int vector, int item1, int item2);

    /// Inserts `count` empty slots before `item`; items pushed past the last slot are dropped.
    void InsertEmpty(int vector, int item, int count);

    /// Shifts the slots from `srcItem` on down to start at `destItem`.
    void MoveMem(int vector, int srcItem, int destItem);

    TMMUPtr GetItemsHeader(int vector) const {
        const int32_t offset = FBlock->VectorsOffs[vector];
        return offset < 0 ? nullptr : FBlock->Memory + offset + MMU::VectorHeader;
    }

    /// The items header of the row's vector, created with the default header when there was none.
    TMMUPtr NewVector(int vector);

    void FreeVector(int vector);
    void FreeVectors(int vector1, int vector2) {
        for (int vector = vector1; vector <= vector2; ++vector)
            FreeVector(vector);
    }

    /// Hands a vector to another row slot of the block; only offsets change.
    void MoveVector(int srcVector, int destVector);

    /// The row slot gets a copy of a vector of another block (or none).
    void InsertVector(int vector, const uint8_t* source);

    /// The first row slot from `vector` on that has a vector, -1 when none is left.
    static int GetNextVector(const TXLSMMUBlock& block, int vector);

    /// The lowest and highest row slot with a vector and the lowest first and highest last used item. Vectors
    /// without items count for the rows only. A block without vectors leaves the values as they are.
    static void CalcDimensions(const TXLSMMUBlock& block, int& minVect, int& maxVect, int& minItem, int& maxItem);

    /// The integrity walk over the block's vectors, numbered from `blockOffs`.
    static bool WalkVectors(const TXLSMMUBlock& block, QStringList* list, int blockOffs);

    /// Takes back the bytes that no vector holds and, with `trim`, the spare capacity.
    void Compact(bool trim);

private:
    uint8_t* Grow(int bytes);
    uint8_t* Resize(int vector, int size);

    /// Gives the vector room for `size` bytes; `old` is its size now.
    uint8_t* Resize(int vector, int old, int size) {
        TXLSMMUBlock& block = *FBlock;
        const int offset = block.VectorsOffs[vector];
        // The vector at the end of the buffer grows into the spare room.
        if (offset + old == block.MemSize && int64_t(offset) + size <= block.AllocSize) {
            block.MemSize = offset + size;
            return block.Memory + offset;
        }
        return Move(vector, old, size);
    }
    uint8_t* Move(int vector, int old, int size);
    void Hole(int vector);
    TMMUPtr Rewrite(int vector, int item);

    /// Replaces slots item1..item2, below the vector's count, with empty slots (`xlate` 0), or the one slot item1 with
    /// a new item of `xlate` (with bit 7 an extended item of `exSize` payload bytes) whose payload is the result.
    TMMUPtr Splice(int vector, int item1, int item2, uint8_t xlate, int exSize);

    TXLSMMUBlock* FBlock = nullptr;
    TXLSMMURebuildVector FRebuild;
    std::vector<uint8_t> FSpliced; ///< The runs that a splice writes, before they go in place.
};
