#include "richtext/model/FieldStack.h"

#include "base/Limits.h"

void TFieldStack::Begin() {
    if (FFields.size() < Limits::MaxNesting)
        FFields.emplace_back();
}

void TFieldStack::AddInstruction(QStringView text) {
    if (!FFields.empty())
        FFields.back().Instruction += text;
}

void TFieldStack::Separate() {
    if (FFields.empty() || FFields.back().HasResult)
        return;
    FFields.back().Effect = TFieldEffect::Parse(FFields.back().Instruction);
    FFields.back().HasResult = true;
}

std::shared_ptr<const TTextMark> TFieldStack::End(TParagraph& paragraph, TCharStyle style) {
    if (FFields.empty())
        return nullptr;
    const TField field = std::move(FFields.back());
    FFields.pop_back();
    if (field.HasResult || IsInInstruction())
        return nullptr;
    const TFieldEffect effect = TFieldEffect::Parse(field.Instruction);
    style.Field = effect.Field;
    if (style.Field != TPageField::None)
        paragraph.AddText(u"1", style);
    else if (!effect.Others.empty())
        return std::make_shared<const TTextMark>(
            TTextMark{TTextMark::TKind::EmptyField, effect.Others.front()->Instruction, true, nullptr, {}});
    return nullptr;
}

bool TFieldStack::IsInResultOf(QStringView name) const {
    return std::ranges::any_of(FFields, [&](const TField& field) {
        const QStringView instruction = QStringView(field.Instruction).trimmed();
        return field.HasResult && instruction.startsWith(name, Qt::CaseInsensitive) &&
               (instruction.size() == name.size() || instruction[name.size()].isSpace());
    });
}

void TFieldStack::ApplyTo(TCharStyle& style) const {
    for (const TField& field : FFields)
        field.Effect.ApplyTo(style);
}
