#include "controls/source/SourceEditor.h"

#include "controls/source/scintilla/ScintillaModule.h"

ISourceEditor& CreateSourceEditor(QWidget* parent) {
    return *ModuleFunction<decltype(CreateSyntaxMemo)>("source", "CreateSyntaxMemo")(parent);
}
