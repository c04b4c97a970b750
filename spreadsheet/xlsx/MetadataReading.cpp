#include "spreadsheet/ooxml/XpgSimpleDOM.h"
#include "spreadsheet/xlsx/ReadSteps.h"

namespace Xlsx {

namespace {

/// The error of a rich value's error type: the number that ERROR.TYPE gives, less one.
TXc12CellError RichError(int type) {
    constexpr int Spill = 8;
    constexpr int Calc = 13;
    if (type >= int(errNull) - 1 && type <= int(errGettingData) - 1)
        return TXc12CellError(type + 1);
    return type == Spill ? errSpill : type == Calc ? errCalc : errUnknown;
}

/// The part is read, and left for what keeps the parts that are not understood.
bool ReadTree(TLoad& load, const TOPCItem* item, TXpgSimpleDOM& tree) {
    if (!item || !item->Entry)
        return false;
    tree.LoadFromStream(TXmlTokenizer(load.Package.ItemOpenStream(*item)));
    return !tree.Empty();
}

/// The errors that rich values stand for, by their position; unknown for those that are none.
std::vector<TXc12CellError> RichValueErrors(TLoad& load) {
    TXpgSimpleDOM values;
    TXpgSimpleDOM structures;
    const TOPCItem& workbook = load.Package.Workbook();
    if (!ReadTree(load, load.Package.FindByType(workbook, u"rdRichValue"), values) ||
        !ReadTree(load, load.Package.FindByType(workbook, u"rdRichValueStructure"), structures))
        return {};
    // The position of the error type among each structure's keys, or -1.
    std::vector<int> errorKeys;
    for (const TXpgDOMNode* structure : structures.Root.Items().front()->FindAll(u"s")) {
        int key = -1;
        if (structure->Attributes.FindValue(u"t") == u"_error") {
            const std::vector<TXpgDOMNode*> keys = structure->FindAll(u"k");
            for (size_t i = 0; i < keys.size() && key < 0; ++i)
                if (keys[i]->Attributes.FindValue(u"n") == u"errorType")
                    key = int(i);
        }
        errorKeys.push_back(key);
    }
    std::vector<TXc12CellError> errors;
    for (const TXpgDOMNode* value : values.Root.Items().front()->FindAll(u"rv")) {
        const int structure = value->Attributes.FindValueIntDef(u"s", -1);
        const int key = structure >= 0 && size_t(structure) < errorKeys.size() ? errorKeys[structure] : -1;
        const std::vector<TXpgDOMNode*> items = value->FindAll(u"v");
        errors.push_back(key >= 0 && size_t(key) < items.size() ? RichError(items[key]->AsInteger()) : errUnknown);
    }
    return errors;
}

} // namespace

// Cells refer by number to blocks of the metadata part. A cell block may say that a formula is a dynamic array; a
// value block may point to a rich value, of which some are errors that older readers see as #VALUE!.
void LoadMetadata(TLoad& load) {
    TXpgSimpleDOM metadata;
    if (!ReadTree(load, load.Package.FindByType(load.Package.Workbook(), u"sheetMetadata"), metadata))
        return;
    const TXpgDOMNode& root = *metadata.Root.Items().front();
    QStringList types;
    for (const TXpgDOMNode* type : root.FindAll(u"metadataTypes/metadataType"))
        types << type->Attributes.FindValue(u"name");
    std::map<QString, std::vector<const TXpgDOMNode*>> future;
    for (const TXpgDOMNode* group : root.FindAll(u"futureMetadata")) {
        std::vector<const TXpgDOMNode*>& blocks = future[group->Attributes.FindValue(u"name")];
        for (const TXpgDOMNode* block : group->FindAll(u"bk"))
            blocks.push_back(block);
    }
    // The future block that a record of a cell or value block leads to, if it is of that type.
    const auto futureBlock = [&](const TXpgDOMNode& block, QStringView type) -> const TXpgDOMNode* {
        const TXpgDOMNode* record = block.Find(u"rc");
        const int index = record ? int(std::max(record->Attributes.FindValueIntDef(u"t", 0), 0)) - 1 : -1;
        if (index < 0 || index >= types.size() || types[index] != type)
            return nullptr;
        const std::vector<const TXpgDOMNode*>& blocks = future[types[index]];
        const int position = record->Attributes.FindValueIntDef(u"v", -1);
        return position >= 0 && size_t(position) < blocks.size() ? blocks[position] : nullptr;
    };
    for (const TXpgDOMNode* block : root.FindAll(u"cellMetadata/bk")) {
        const TXpgDOMNode* found = futureBlock(*block, u"XLDAPR");
        const TXpgDOMNode* properties = found ? found->Find(u"extLst/ext/dynamicArrayProperties") : nullptr;
        load.DynamicArrayBlocks.push_back(properties && properties->Attributes.FindValueBool(u"fDynamic"));
    }
    const std::vector<TXc12CellError> richErrors = RichValueErrors(load);
    for (const TXpgDOMNode* block : root.FindAll(u"valueMetadata/bk")) {
        const TXpgDOMNode* found = futureBlock(*block, u"XLRICHVALUE");
        const TXpgDOMNode* rich = found ? found->Find(u"extLst/ext/rvb") : nullptr;
        const int index = rich ? rich->Attributes.FindValueIntDef(u"i", -1) : -1;
        load.ValueErrorBlocks.push_back(index >= 0 && size_t(index) < richErrors.size() ? richErrors[index]
                                                                                        : errUnknown);
    }
}

} // namespace Xlsx
