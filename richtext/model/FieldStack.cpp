#include "richtext/model/FieldStack.h"

#include "base/Limits.h"

void TFieldStack::Begin(TFieldStart start) {
    if (FFields.size() < Limits::MaxNesting)
        FFields.push_back({{}, {}, false, std::move(start)});
}

TFieldEffect TFieldStack::EffectOf(const TField& field) {
    TFieldEffect effect = TFieldEffect::Parse(field.Instruction, field.Start.KeepsMadeResult);
    if (!field.Start.FormData.isEmpty() && effect.Others.size() == 1)
        effect.Others.front() =
            std::make_shared<const TStoryField>(effect.Others.front()->Instruction, field.Start.FormData);
    return effect;
}

QString TFieldStack::TakeFormState() {
    return FFields.empty() ? QString() : std::exchange(FFields.back().Start.FormState, {});
}

void TFieldStack::AddInstruction(QStringView text) {
    if (!FFields.empty())
        FFields.back().Instruction += text;
}

void TFieldStack::Separate() {
    if (FFields.empty() || FFields.back().HasResult)
        return;
    FFields.back().Effect = EffectOf(FFields.back());
    FFields.back().HasResult = true;
}

std::shared_ptr<const TTextMark> TFieldStack::End(TParagraph& paragraph, TCharStyle style) {
    if (FFields.empty())
        return nullptr;
    const TField field = std::move(FFields.back());
    FFields.pop_back();
    if (field.HasResult || IsInInstruction())
        return nullptr;
    const TFieldEffect effect = EffectOf(field);
    if (!field.Start.FormState.isEmpty() && !effect.Others.empty()) {
        ApplyTo(style);
        effect.ApplyTo(style);
        paragraph.AddText(field.Start.FormState, style);
        return nullptr;
    }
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

QString TFieldStack::ResultInstruction() const {
    return !FFields.empty() && FFields.back().HasResult ? FFields.back().Instruction : QString();
}

void TFieldStack::ApplyTo(TCharStyle& style) const {
    for (const TField& field : FFields)
        field.Effect.ApplyTo(style);
}
