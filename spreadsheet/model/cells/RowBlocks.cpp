#include "spreadsheet/model/cells/RowBlocks.h"

#include "base/Errors.h"

#include <QStringList>
#include <climits>
#include <new>

using namespace MMU;

namespace {

/// Room to grow by, so that a block filled row by row is not copied for each cell.
constexpr int64_t MinAlloc = 256;

QString HexBytes(const uint8_t* bytes, int count) {
    return QByteArray::fromRawData(reinterpret_cast<const char*>(bytes), count).toHex().toUpper();
}

/// Slots in the first of the runs that hold `slots` slots: all but the last are full, or with `fullLast` all but the
/// first.
int FirstRun(int slotCount, bool fullLast) {
    return fullLast && slotCount % RunLimit ? slotCount % RunLimit : std::min(slotCount, RunLimit);
}

/// Writes the gap bytes of `slots` empty slots and returns the byte after them.
uint8_t* WriteGap(uint8_t* at, int slotCount, bool fullLast = false) {
    for (int bytes = FirstRun(slotCount, fullLast); slotCount > 0; slotCount -= bytes, bytes = RunLimit)
        *at++ = uint8_t(GapBit | std::min(bytes, slotCount));
    return at;
}

} // namespace

// The vector manager

void TXLSMMUVectorManager::SetItemsHeaderSize(int size, const uint8_t* defaults) {
    FHeaderSize = std::clamp(size, 0, int(FDefaultHeader.size()));
    std::copy_n(defaults, FHeaderSize, FDefaultHeader.begin());
}

int TXLSMMUVectorManager::FirstItem(const uint8_t* vector) {
    if (ItemCount(vector) == 0)
        return -1;
    int slot = 0;
    for (const uint8_t* run = vector + RunsOffset(); *run & GapBit; ++run)
        slot += *run & ~GapBit;
    return slot;
}

bool TXLSMMUVectorManager::WalkVector(const uint8_t* vector, int size, QStringList* list) {
    const auto fault = [&](const char* message) {
        if (!list)
            throw EFormatError(message);
        *list << QString::fromLatin1(message);
        return false;
    };
    if (size < RunsOffset())
        return fault("Memory size error");
    const int count = ItemCount(vector);
    const int lastRun = LastRunOffset(vector);
    if (list)
        *list << QString::asprintf("Vect hdr: Cont=%d, EqOffs=%.4X", count, lastRun);
    if (count >= MaxSlot + 2)
        return fault("Invalid item count in vector");
    if (count == 0)
        return lastRun == RunsOffset() || fault("Memory size error");
    int slot = 0;
    int pos = RunsOffset();
    int lastStart = -1;
    bool endsInGap = false;
    while (pos <= lastRun) {
        const uint8_t* run = vector + pos;
        lastStart = pos;
        if (pos >= size)
            return fault("Memory size error");
        if (*run & GapBit) {
            const int slotCount = *run & ~GapBit;
            if (slotCount == 0 || slot + slotCount > count)
                return fault("Item count error");
            if (list)
                *list << (slotCount == 1
                              ? QString::asprintf("[%.4X] Item #%d: Empty", pos, slot)
                              : QString::asprintf("[%.4X] Item #%d..%d: Empty", pos, slot, slot + slotCount - 1));
            slot += slotCount;
            ++pos;
            endsInGap = true;
            continue;
        }
        if (pos + 2 > size || (run[1] & ExtendedBit && pos + 4 > size))
            return fault("Memory size error");
        const uint8_t xlate = run[1];
        const bool extended = xlate & ExtendedBit;
        const int slotCount = extended ? 1 : run[0];
        if (!extended && FSizes[xlate] == 0)
            return fault("Invalid XLate byte");
        if (slotCount == 0 || slot + slotCount > count)
            return fault("Item count error");
        const int bytes = RunSize(run);
        if (pos + bytes > size)
            return fault("Memory size error");
        if (list) {
            if (extended)
                *list << QString::asprintf("[%.4X] Item #%d: [Extended] Size=%d", pos, slot, bytes - 4);
            else if (slotCount == 1)
                *list << QString::asprintf("[%.4X] Item #%d: XLate=%d, Size=%d", pos, slot, xlate, FSizes[xlate]);
            else
                *list << QString::asprintf("[%.4X] Item #%d..%d: XLate=%d, Size=%d", pos, slot, slot + slotCount - 1,
                                           xlate, FSizes[xlate]);
            *list << HexBytes(run, bytes);
        }
        slot += slotCount;
        pos += bytes;
        endsInGap = false;
    }
    if (lastStart != lastRun)
        return fault("Memory size error");
    if (endsInGap || slot != count)
        return fault("Item count error");
    return true;
}

// The rebuild

int TXLSMMURebuildVector::Append(int bytes) {
    const int offset = int(FMem.size());
    FMem.resize(FMem.size() + bytes);
    return offset;
}

void TXLSMMURebuildVector::Load(const uint8_t* vector) {
    if (vector)
        LoadRuns(vector + TXLSMMUVectorManager::RunsOffset(), TXLSMMUVectorManager::ItemCount(vector));
    else
        LoadRuns(nullptr, 0);
}

void TXLSMMURebuildVector::LoadRuns(const uint8_t* run, int count) {
    FMem.clear();
    FItems.assign(count, -1);
    for (int slot = 0; slot < count;) {
        if (run[0] & GapBit) {
            slot += run[0] & ~GapBit;
            ++run;
            continue;
        }
        const uint8_t xlate = run[1];
        if (xlate & ExtendedBit) {
            const int size = Read16(run + 2);
            const int at = Append(3 + size);
            FMem[at] = xlate;
            std::memcpy(&FMem[at + 1], run + 2, 2 + size);
            FItems[slot++] = at;
            run += 4 + size;
            continue;
        }
        const int size = TXLSMMUVectorManager::ItemSize(xlate);
        const int items = std::min<int>(run[0], count - slot);
        const int at = Append(items * (1 + size));
        for (int item = 0; item < items; ++item) {
            const int entry = at + item * (1 + size);
            FMem[entry] = xlate;
            std::memcpy(&FMem[entry + 1], run + 2 + item * size, size);
            FItems[slot++] = entry;
        }
        run += 2 + run[0] * size;
    }
}

bool TXLSMMURebuildVector::ClearItems(int first, int last) {
    bool cleared = false;
    for (int item = std::max(first, 0), end = std::min(last, ItemCount() - 1); item <= end; ++item)
        cleared |= std::exchange(FItems[item], -1) >= 0;
    return cleared;
}

void TXLSMMURebuildVector::Trim() {
    while (!FItems.empty() && FItems.back() < 0)
        FItems.pop_back();
}

void TXLSMMURebuildVector::InsertXLateItem(int item, uint8_t xlate) {
    if (item >= ItemCount())
        FItems.resize(item + 1, -1);
    const int at = Append(1 + TXLSMMUVectorManager::ItemSize(xlate));
    FMem[at] = xlate;
    FItems[item] = at;
}

void TXLSMMURebuildVector::InsertExItem(int item, uint8_t xlate, int size) {
    if (item >= ItemCount())
        FItems.resize(item + 1, -1);
    const int at = Append(3 + size);
    FMem[at] = xlate | ExtendedBit;
    Write16(&FMem[at + 1], uint16_t(size));
    FItems[item] = at;
}

void TXLSMMURebuildVector::InsertEmpty(int item, int count) {
    if (item < 0 || item >= ItemCount() || count < 1)
        return;
    count = std::min(count, MaxSlot + 1 - item);
    FItems.insert(FItems.begin() + item, count, -1);
    if (FItems.size() > size_t(MaxSlot + 1))
        FItems.resize(MaxSlot + 1);
    Trim();
}

void TXLSMMURebuildVector::MoveItems(int srcItem, int destItem) {
    if (destItem < 0 || destItem >= srcItem || destItem >= ItemCount())
        return;
    FItems.erase(FItems.begin() + destItem, FItems.begin() + std::min(srcItem, ItemCount()));
    Trim();
}

int TXLSMMURebuildVector::RunsSize() const {
    int bytes = 0;
    const int count = ItemCount();
    for (int slot = 0; slot < count;) {
        const int first = slot;
        if (FItems[slot] < 0) {
            while (slot < count && FItems[slot] < 0)
                ++slot;
            bytes += GapBytes(slot - first);
            continue;
        }
        const uint8_t xlate = FMem[FItems[slot]];
        if (xlate & ExtendedBit) {
            bytes += 4 + Read16(&FMem[FItems[slot] + 1]);
            ++slot;
            continue;
        }
        while (slot < count && FItems[slot] >= 0 && FMem[FItems[slot]] == xlate)
            ++slot;
        const int items = slot - first, size = TXLSMMUVectorManager::ItemSize(xlate);
        bytes += items / RunLimit * (RunLimit * size + 2) + (items % RunLimit ? items % RunLimit * size + 2 : 0);
    }
    return bytes;
}

TMMUPtr TXLSMMURebuildVector::WriteVector(uint8_t* vector, int item) {
    const int runs = TXLSMMUVectorManager::RunsOffset();
    int lastRun = 0;
    TMMUPtr result = WriteRuns(vector + runs, item, TAlign::Left, lastRun);
    Write16(vector, uint16_t(ItemCount()));
    Write32(vector + 2, uint32_t(runs + std::max(lastRun, 0)));
    return result;
}

TMMUPtr TXLSMMURebuildVector::WriteRuns(uint8_t* at, int item, TAlign align, int& lastRun) {
    TMMUPtr result = nullptr;
    const int count = ItemCount();
    int pos = 0;
    lastRun = -1;
    for (int slot = 0; slot < count;) {
        const int first = slot;
        if (FItems[slot] < 0) {
            while (slot < count && FItems[slot] < 0)
                ++slot;
            pos = int(WriteGap(at + pos, slot - first, FullLast(align, first, slot)) - at);
            continue;
        }
        const uint8_t xlate = FMem[FItems[slot]];
        if (xlate & ExtendedBit) {
            lastRun = pos;
            uint8_t* run = at + pos;
            const int size = Read16(&FMem[FItems[slot] + 1]);
            run[0] = 1;
            run[1] = xlate;
            std::memcpy(run + 2, &FMem[FItems[slot] + 1], 2 + size);
            if (slot == item)
                result = run + 2;
            pos += 4 + size;
            ++slot;
            continue;
        }
        while (slot < count && FItems[slot] >= 0 && FMem[FItems[slot]] == xlate)
            ++slot;
        const int size = TXLSMMUVectorManager::ItemSize(xlate);
        for (int from = first, items = FirstRun(slot - first, FullLast(align, first, slot)); from < slot;
             from += items, items = std::min(RunLimit, slot - from)) {
            lastRun = pos;
            uint8_t* run = at + pos;
            run[0] = uint8_t(items);
            run[1] = xlate;
            for (int index = 0; index < items; ++index)
                std::memcpy(run + 2 + index * size, &FMem[FItems[from + index] + 1], size);
            if (item >= from && item < from + items)
                result = run + 2 + (item - from) * size;
            pos += 2 + items * size;
        }
    }
    return result;
}

// The block manager

const uint8_t* TXLSMMUBlockManager::GetMem(const TXLSMMUBlock& block, int vector, int item, uint8_t& xlate) {
    const uint8_t* found = block.Vector(vector);
    if (!found)
        return nullptr;
    TXLSMMUVectorIterator iterator;
    iterator.Clear(found);
    if (!iterator.Find(item))
        return nullptr;
    xlate = iterator.ItemXL();
    return iterator.ResItem();
}

uint8_t* TXLSMMUBlockManager::Grow(int bytes) {
    TXLSMMUBlock& block = *FBlock;
    const int64_t need = int64_t(block.MemSize) + bytes;
    if (need > INT32_MAX)
        throw EFormatError("The rows hold too many cells.");
    if (need > block.AllocSize) {
        const int64_t alloc =
            std::min<int64_t>(INT32_MAX, std::max({need, MinAlloc, int64_t(block.AllocSize) * 3 / 2,
                                                   block.Memory ? 0 : int64_t(std::exchange(block.Hint, 0))}));
        void* memory = std::realloc(block.Memory, size_t(alloc));
        if (!memory)
            throw std::bad_alloc();
        block.Memory = static_cast<uint8_t*>(memory);
        block.AllocSize = int32_t(alloc);
    }
    uint8_t* at = block.Memory + block.MemSize;
    block.MemSize = int32_t(need);
    return at;
}

uint8_t* TXLSMMUBlockManager::Resize(int vector, int size) {
    return Resize(vector, TXLSMMUVectorManager::MemorySize(FBlock->Memory + FBlock->VectorsOffs[vector]), size);
}

uint8_t* TXLSMMUBlockManager::Move(int vector, int old, int size) {
    TXLSMMUBlock& block = *FBlock;
    const int offset = block.VectorsOffs[vector];
    if (offset + old == block.MemSize) {
        if (size > old)
            Grow(size - old);
        else
            block.MemSize -= old - size;
    } else if (size <= old) {
        block.Unused += old - size;
    } else {
        if (block.Unused > block.MemSize / 2) {
            Compact(false);
            return Resize(vector, old, size);
        }
        const int to = block.MemSize;
        Grow(size);
        std::memcpy(block.Memory + to, block.Memory + offset, old);
        block.Unused += old;
        block.VectorsOffs[vector] = to;
    }
    return block.Memory + block.VectorsOffs[vector];
}

void TXLSMMUBlockManager::Hole(int vector) {
    TXLSMMUBlock& block = *FBlock;
    const int offset = block.VectorsOffs[vector];
    const int size = TXLSMMUVectorManager::MemorySize(block.Memory + offset);
    if (offset + size == block.MemSize)
        block.MemSize -= size;
    else
        block.Unused += size;
    block.VectorsOffs[vector] = -1;
    if (--block.Vectors == 0)
        Compact(true);
}

TMMUPtr TXLSMMUBlockManager::NewVector(int vector) {
    if (TMMUPtr header = GetItemsHeader(vector))
        return header;
    TXLSMMUBlock& block = *FBlock;
    if (block.Unused > block.MemSize / 2)
        Compact(false);
    const int runs = TXLSMMUVectorManager::RunsOffset();
    uint8_t* at = Grow(runs);
    Write16(at, 0);
    Write32(at + 2, uint32_t(runs));
    std::memcpy(at + VectorHeader, TXLSMMUVectorManager::DefaultHeader(), TXLSMMUVectorManager::HeaderSize());
    block.VectorsOffs[vector] = int32_t(at - block.Memory);
    ++block.Vectors;
    return at + VectorHeader;
}

TMMUPtr TXLSMMUBlockManager::AllocMemSlow(int vector, int item, uint8_t xlate) {
    const int size = TXLSMMUVectorManager::ItemSize(xlate);
    if (FBlock->VectorsOffs[vector] < 0)
        NewVector(vector);
    uint8_t* found = FBlock->Memory + FBlock->VectorsOffs[vector];
    const int count = TXLSMMUVectorManager::ItemCount(found);
    if (item < count) {
        uint8_t held = 0;
        if (const uint8_t* payload = GetMem(*FBlock, vector, item, held); payload && held == xlate)
            return const_cast<TMMUPtr>(payload);
        return Splice(vector, item, item, xlate, 0);
    }
    const int end = TXLSMMUVectorManager::MemorySize(found);
    if (count > 0 && item == count) {
        const int lastRun = TXLSMMUVectorManager::LastRunOffset(found);
        if (found[lastRun] < RunLimit && found[lastRun + 1] == xlate) {
            found = Resize(vector, end, end + size);
            ++found[lastRun];
            Write16(found, uint16_t(item + 1));
            return found + end;
        }
    }
    found = Resize(vector, end, end + GapBytes(item - count) + 2 + size);
    uint8_t* run = WriteGap(found + end, item - count);
    run[0] = 1;
    run[1] = xlate;
    Write16(found, uint16_t(item + 1));
    Write32(found + 2, uint32_t(run - found));
    return run + 2;
}

TMMUPtr TXLSMMUBlockManager::AllocMemEx(int vector, int item, uint8_t xlate, int size) {
    xlate |= ExtendedBit;
    NewVector(vector);
    uint8_t* found = FBlock->Memory + FBlock->VectorsOffs[vector];
    const int count = TXLSMMUVectorManager::ItemCount(found);
    if (item < count) {
        uint8_t held = 0;
        const uint8_t* payload = GetMem(*FBlock, vector, item, held);
        if (payload && held == xlate && Read16(payload) == size)
            return const_cast<TMMUPtr>(payload);
        return Splice(vector, item, item, xlate, size);
    }
    const int end = TXLSMMUVectorManager::MemorySize(found);
    found = Resize(vector, end, end + GapBytes(item - count) + 4 + size);
    uint8_t* run = WriteGap(found + end, item - count);
    run[0] = 1;
    run[1] = xlate;
    Write16(run + 2, uint16_t(size));
    Write16(found, uint16_t(item + 1));
    Write32(found + 2, uint32_t(run - found));
    return run + 2;
}

TMMUPtr TXLSMMUBlockManager::Rewrite(int vector, int item) {
    if (FRebuild.ItemCount() == 0 && !TXLSMMUVectorManager::KeepsEmptyVector(GetItemsHeader(vector))) {
        FreeVector(vector);
        return nullptr;
    }
    return FRebuild.WriteVector(Resize(vector, FRebuild.RequiredMem()), item);
}

bool TXLSMMUBlockManager::FreeMem(int vector, int item1, int item2) {
    const uint8_t* found = FBlock->Vector(vector);
    item1 = std::max(item1, 0);
    if (!found || item1 > item2 || item1 >= TXLSMMUVectorManager::ItemCount(found))
        return false;
    item2 = std::min(item2, TXLSMMUVectorManager::LastItem(found));
    TXLSMMUVectorIterator cursor;
    cursor.Clear(found);
    int first = item1;
    if (!cursor.FindNext(first) || first > item2)
        return false;
    Splice(vector, first, item2, 0, 0);
    return true;
}

TMMUPtr TXLSMMUBlockManager::Splice(int vector, int item1, int item2, uint8_t xlate, int exSize) {
    uint8_t* found = FBlock->Memory + FBlock->VectorsOffs[vector];
    const int end = TXLSMMUVectorManager::MemorySize(found);
    const int lastRun = TXLSMMUVectorManager::LastRunOffset(found);
    // The run that holds item1, the one before it, and the last run of items before that one.
    int pos = TXLSMMUVectorManager::RunsOffset(), slot = 0;
    int before = -1, beforeSlot = 0, items = -1, itemsEnd = 0;
    for (int width; slot + (width = TXLSMMUVectorManager::RunSlots(found + pos)) <= item1;) {
        if (before >= 0 && !(found[before] & GapBit))
            items = before, itemsEnd = slot;
        before = pos, beforeSlot = slot;
        slot += width;
        pos += TXLSMMUVectorManager::RunSize(found + pos);
    }
    // The run before is written again only where the edit starts at a run's first slot and the run can take what
    // comes there, and the same for the run after where the edit ends at a run's last slot.
    const uint8_t kind = xlate & ExtendedBit ? ExtendedBit : xlate;
    const auto joins = [&](int at) {
        const uint8_t* run = found + at;
        return kind != ExtendedBit && (run[0] & GapBit ? kind == 0 : run[1] == kind) &&
               TXLSMMUVectorManager::RunSlots(run) < RunLimit;
    };
    int start = pos, startSlot = slot;
    if (item1 == slot && before >= 0 && joins(before))
        start = before, startSlot = beforeSlot;
    else if (before >= 0 && !(found[before] & GapBit))
        items = before, itemsEnd = slot;
    while (slot + TXLSMMUVectorManager::RunSlots(found + pos) <= item2) {
        slot += TXLSMMUVectorManager::RunSlots(found + pos);
        pos += TXLSMMUVectorManager::RunSize(found + pos);
    }
    int stop = pos + TXLSMMUVectorManager::RunSize(found + pos);
    int stopSlot = slot + TXLSMMUVectorManager::RunSlots(found + pos);
    if (item2 == stopSlot - 1 && pos != lastRun && joins(stop)) {
        stopSlot += TXLSMMUVectorManager::RunSlots(found + stop);
        stop += TXLSMMUVectorManager::RunSize(found + stop);
    }

    FRebuild.LoadRuns(found + start, stopSlot - startSlot);
    FRebuild.ClearItems(item1 - startSlot, item2 - startSlot);
    if (xlate & ExtendedBit)
        FRebuild.InsertExItem(item1 - startSlot, xlate, exSize);
    else if (xlate)
        FRebuild.InsertXLateItem(item1 - startSlot, xlate);
    // The last run holds items: empty slots at the vector's end go, with the gaps before them.
    const bool atEnd = stop == end;
    if (atEnd)
        FRebuild.Trim();
    if (atEnd && FRebuild.ItemCount() == 0) {
        // Only gaps are left before the runs written again.
        if (items < 0 && !TXLSMMUVectorManager::KeepsEmptyVector(found + VectorHeader)) {
            FreeVector(vector);
            return nullptr;
        }
        const int size =
            items < 0 ? TXLSMMUVectorManager::RunsOffset() : items + TXLSMMUVectorManager::RunSize(found + items);
        found = Resize(vector, end, size);
        Write16(found, uint16_t(items < 0 ? 0 : itemsEnd));
        Write32(found + 2, uint32_t(items < 0 ? TXLSMMUVectorManager::RunsOffset() : items));
        return nullptr;
    }

    const int bytes = FRebuild.RunsSize();
    FSpliced.resize(size_t(bytes));
    int writtenLast = -1;
    const uint8_t* next = found + stop;
    const bool goesOn = !atEnd && FRebuild.LastKind() == (next[0] & GapBit        ? 0
                                                          : next[1] & ExtendedBit ? ExtendedBit
                                                                                  : next[1]);
    const TMMUPtr payload = FRebuild.WriteRuns(
        FSpliced.data(), xlate ? item1 - startSlot : -1,
        goesOn ? TXLSMMURebuildVector::TAlign::Right : TXLSMMURebuildVector::TAlign::Tail, writtenLast);
    const int size = end - (stop - start) + bytes;
    if (size > end)
        found = Resize(vector, end, size);
    std::memmove(found + start + bytes, found + stop, size_t(end - stop));
    std::memcpy(found + start, FSpliced.data(), size_t(bytes));
    if (size < end)
        found = Resize(vector, end, size);
    if (atEnd) {
        Write16(found, uint16_t(startSlot + FRebuild.ItemCount()));
        Write32(found + 2, uint32_t(start + writtenLast));
    } else {
        Write32(found + 2, uint32_t(lastRun + size - end));
    }
    return payload ? found + start + (payload - FSpliced.data()) : nullptr;
}

void TXLSMMUBlockManager::InsertEmpty(int vector, int item, int count) {
    const uint8_t* found = FBlock->Vector(vector);
    if (!found || item < 0 || item >= TXLSMMUVectorManager::ItemCount(found) || count < 1)
        return;
    FRebuild.Load(found);
    FRebuild.InsertEmpty(item, count);
    Rewrite(vector, -1);
}

void TXLSMMUBlockManager::MoveMem(int vector, int srcItem, int destItem) {
    const uint8_t* found = FBlock->Vector(vector);
    if (!found || destItem < 0 || destItem >= srcItem || destItem >= TXLSMMUVectorManager::ItemCount(found))
        return;
    FRebuild.Load(found);
    FRebuild.MoveItems(srcItem, destItem);
    Rewrite(vector, -1);
}

void TXLSMMUBlockManager::FreeVector(int vector) {
    if (FBlock->VectorsOffs[vector] >= 0)
        Hole(vector);
}

void TXLSMMUBlockManager::MoveVector(int srcVector, int destVector) {
    if (srcVector == destVector)
        return;
    FreeVector(destVector);
    FBlock->VectorsOffs[destVector] = std::exchange(FBlock->VectorsOffs[srcVector], -1);
}

void TXLSMMUBlockManager::InsertVector(int vector, const uint8_t* source) {
    FreeVector(vector);
    if (!source)
        return;
    TXLSMMUBlock& block = *FBlock;
    if (block.Unused > block.MemSize / 2)
        Compact(false);
    const int size = TXLSMMUVectorManager::MemorySize(source);
    uint8_t* at = Grow(size);
    std::memcpy(at, source, size);
    block.VectorsOffs[vector] = int32_t(at - block.Memory);
    ++block.Vectors;
}

int TXLSMMUBlockManager::GetNextVector(const TXLSMMUBlock& block, int vector) {
    for (vector = std::max(vector, 0); vector < BlockRows; ++vector)
        if (block.VectorsOffs[vector] >= 0)
            return vector;
    return -1;
}

void TXLSMMUBlockManager::CalcDimensions(const TXLSMMUBlock& block, int& minVect, int& maxVect, int& minItem,
                                         int& maxItem) {
    for (int slot = 0; slot < BlockRows; ++slot) {
        const uint8_t* vector = block.Vector(slot);
        if (!vector)
            continue;
        minVect = std::min(minVect, slot);
        maxVect = std::max(maxVect, slot);
        if (const int count = TXLSMMUVectorManager::ItemCount(vector); count > 0) {
            minItem = std::min(minItem, TXLSMMUVectorManager::FirstItem(vector));
            maxItem = std::max(maxItem, count - 1);
        }
    }
}

bool TXLSMMUBlockManager::WalkVectors(const TXLSMMUBlock& block, QStringList* list, int blockOffs) {
    int vectors = 0;
    int64_t held = 0;
    for (int slot = 0; slot < BlockRows; ++slot) {
        const int offset = block.VectorsOffs[slot];
        if (offset < 0)
            continue;
        if (list)
            *list << QString::asprintf("Vector #%d =========================", blockOffs + slot);
        if (offset >= block.MemSize) {
            if (!list)
                throw EFormatError("Memory size error");
            *list << "Memory size error";
            return false;
        }
        if (!TXLSMMUVectorManager::WalkVector(block.Memory + offset, block.MemSize - offset, list))
            return false;
        ++vectors;
        held += TXLSMMUVectorManager::MemorySize(block.Memory + offset);
    }
    if (vectors == block.Vectors && held + block.Unused == block.MemSize && block.MemSize <= block.AllocSize)
        return true;
    if (!list)
        throw EFormatError("Memory size error");
    *list << "Memory size error";
    return false;
}

void TXLSMMUBlockManager::Compact(bool trim) {
    TXLSMMUBlock& block = *FBlock;
    if (block.Vectors == 0) {
        std::free(block.Memory);
        block.Memory = nullptr;
        block.MemSize = block.AllocSize = block.Unused = 0;
        return;
    }
    if (block.Unused == 0) {
        if (trim && block.AllocSize > block.MemSize) {
            if (void* memory = std::realloc(block.Memory, size_t(block.MemSize))) {
                block.Memory = static_cast<uint8_t*>(memory);
                block.AllocSize = block.MemSize;
            }
        }
        return;
    }
    const int live = block.MemSize - block.Unused;
    auto* memory = static_cast<uint8_t*>(std::malloc(size_t(live)));
    if (!memory)
        throw std::bad_alloc();
    int pos = 0;
    for (int32_t& offset : block.VectorsOffs) {
        if (offset < 0)
            continue;
        const int size = TXLSMMUVectorManager::MemorySize(block.Memory + offset);
        std::memcpy(memory + pos, block.Memory + offset, size);
        offset = pos;
        pos += size;
    }
    std::free(block.Memory);
    block.Memory = memory;
    block.MemSize = block.AllocSize = pos;
    block.Unused = 0;
}
