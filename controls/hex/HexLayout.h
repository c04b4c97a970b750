#pragma once

#include "controls/hex/RowLayout.h"

/// Rows of an address, as many bytes as fit in hexadecimal, and the same bytes as characters.
class THexLayout : public TRowLayout {
public:
    using TRowLayout::TRowLayout;

    void SetColumns(int columns) override;
    uint64_t RowStart(uint64_t offset) const override;
    uint64_t RowEnd(uint64_t start) const override;
    TRow ReadRow(uint64_t start) const override;
    TByteRange LineAt(uint64_t offset) const override;
    std::vector<int> Rules() const override;
    int ShownCodePage() const override { return CodePage::Ansi; }

private:
    int DigitsColumn(int index) const;
    int CharColumn(int index) const;

    int FAddressDigits = 8;
    int FBytesPerRow = 16;
};
