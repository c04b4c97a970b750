#pragma once

#include "base/ByteReader.h"
#include "base/ByteWriter.h"
#include "image/core/IOParams.h"
#include "image/io/params/EnumRanges.h"

/// Carries fields into a parameter stream or out of it, so that one list of them serves both directions.
class TParamsArchive {
public:
    static constexpr int CurrentVersion = 52;

    // These begin with the version.
    explicit TParamsArchive(TByteWriter& out) : FOut(&out) { Item(FVersion); }
    explicit TParamsArchive(TByteReader& in) : FIn(&in) { Item(FVersion); }

    bool IsLoading() const { return FIn != nullptr; }
    int Version() const { return FVersion; }

    /// Fields that the stream has had since a version.
    template <class... TFields> void Since(int version, TFields&&... fields) {
        if (FVersion >= version)
            (Item(fields), ...);
    }

    /// A value that is stored in another form than it is held. `store` gets it when loading.
    template <class TStored, class TStore> void Through(int version, TStored value, TStore store) {
        Since(version, value);
        if (IsLoading() && FVersion >= version)
            store(value);
    }

private:
    void Item(uint8_t& value);
    void Item(bool& value);
    void Item(int& value);
    void Item(double& value);
    void Item(TRGB& color);
    void Item(QSize& size);
    void Item(QByteArray& bytes);
    void Item(QString& text);
    void Item(QStringList& lines);
    void Item(std::vector<TRGB>& palette);
    void Item(TIEMarkerList& markers);
    void Item(TIEIPTCInfoList& iptc);
    void Item(TIEDicomTags& tags);
    void Item(TIEDavadOvAnnot& annotations);
    void Item(TIEICC& profile);

    template <class TEnum> void Item(TEnum& value) requires std::is_enum_v<TEnum> {
        auto ordinal = uint8_t(value);
        Item(ordinal);
        if (IsOrdinalOf<TEnum>(ordinal))
            value = TEnum(ordinal);
    }

    template <class TElement, size_t Size> void Item(std::array<TElement, Size>& elements) {
        for (TElement& element : elements)
            Item(element);
    }

    /// The length of a list whose elements take at least `leastSize` bytes.
    int Count(size_t count, size_t leastSize);

    TByteWriter* FOut = nullptr;
    TByteReader* FIn = nullptr;
    int FVersion = CurrentVersion;
};
