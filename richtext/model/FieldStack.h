#pragma once

#include "richtext/model/Model.h"

/// The fields that are open at a place in Word text. A field is an instruction, which is not shown, and a result.
class TFieldStack {
public:
    void Begin();
    void AddInstruction(QStringView text);
    void Separate();

    /// A page field that has no result yet gets one, in `style`, at the end of `paragraph`. Gives another field that
    /// has none, which shows nothing, as a mark to keep.
    std::shared_ptr<const TTextMark> End(TParagraph& paragraph, TCharStyle style);

    bool IsInInstruction() const { return std::ranges::any_of(FFields, std::logical_not(), &TField::HasResult); }
    /// Whether the place is in the result of a field whose instruction starts with `name`, such as SHAPE.
    bool IsInResultOf(QStringView name) const;
    void ApplyTo(TCharStyle& style) const;

private:
    struct TField {
        QString Instruction;
        TFieldEffect Effect;
        bool HasResult = false;
    };

    std::vector<TField> FFields;
};
