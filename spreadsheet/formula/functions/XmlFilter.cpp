#include "spreadsheet/formula/evaluation/Evaluator.h"
#include "spreadsheet/formula/functions/Routines.h"
#include "spreadsheet/formula/xml/XmlPath.h"

namespace {

/// The texts of the nodes that the path selects, down a column; those that spell a number are numbers.
TValue DoFilterXml(const QString& xml, const QString& path, const TCall& call) {
    QStringList texts;
    try {
        texts = SelectXmlNodes(xml, path, [&](int64_t nodes) { call.Evaluator().Spend(nodes); });
    } catch (const EXmlPathError&) {
        throw ECellError{errValue};
    }
    Require(!texts.empty(), errValue);
    TXLSArrayItem column(1, int(std::min<qsizetype>(texts.size(), MaxArraySize)));
    for (int row = 0; row < column.Height(); ++row) {
        const QString& text = texts[row];
        Require(text.size() <= MaxTextLength, errValue);
        const std::optional<double> number = TextToNumber(text, call.Conventions());
        column.At(0, row) = number ? TValue(*number) : TValue(text);
    }
    return column.Height() == 1 ? column.At(0, 0) : TValue(std::move(column));
}

} // namespace

TRoutines XmlFilterRoutines() {
    return {{"FILTERXML", DoFilterXml}};
}
