#pragma once

#include "richtext/model/Model.h"

/// What a file says of a field where it begins, beyond its instruction.
struct TFieldStart {
    /// The field is kept even where its result is one that the reader makes of its own, as TFieldEffect::Parse says.
    bool KeepsMadeResult = false;
    QByteArray FormData; ///< Of a field of a form, as TStoryField keeps it.
    QString FormState;   ///< What a check box or a list of a form shows, where it has no result of its own.
};

/// The fields that are open at a place in Word text. A field is an instruction, which is not shown, and a result.
class TFieldStack {
public:
    void Begin(TFieldStart start = {});
    void AddInstruction(QStringView text);
    void Separate();

    /// A page field that has no result yet gets one, in `style`, at the end of `paragraph`. Gives another field that
    /// has none, which shows nothing, as a mark to keep.
    /// So does a box of a form that shows its state.
    std::shared_ptr<const TTextMark> End(TParagraph& paragraph, TCharStyle style);
    /// Of the innermost field, where it is a box of a form that shows its state: that state, taken once.
    QString TakeFormState();

    bool IsInInstruction() const { return std::ranges::any_of(FFields, std::logical_not(), &TField::HasResult); }
    /// Whether the place is in the result of a field whose instruction starts with `name`, such as SHAPE.
    bool IsInResultOf(QStringView name) const;
    /// The instruction of the innermost field whose result the place is in, or nothing.
    QString ResultInstruction() const;
    void ApplyTo(TCharStyle& style) const;

private:
    struct TField {
        QString Instruction;
        TFieldEffect Effect;
        bool HasResult = false;
        TFieldStart Start;
    };

    static TFieldEffect EffectOf(const TField& field);

    std::vector<TField> FFields;
};
