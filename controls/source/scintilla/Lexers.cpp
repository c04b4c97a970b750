#include "controls/source/scintilla/Lexers.h"

#include "controls/source/scintilla/KeywordLexer.h"

#include <Qsci/qscilexerbash.h>
#include <Qsci/qscilexerbatch.h>
#include <Qsci/qscilexercmake.h>
#include <Qsci/qscilexercpp.h>
#include <Qsci/qscilexercsharp.h>
#include <Qsci/qscilexercss.h>
#include <Qsci/qscilexerfortran.h>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qscilexerjava.h>
#include <Qsci/qscilexerjavascript.h>
#include <Qsci/qscilexerjson.h>
#include <Qsci/qscilexerlua.h>
#include <Qsci/qscilexerpascal.h>
#include <Qsci/qscilexerperl.h>
#include <Qsci/qscilexerproperties.h>
#include <Qsci/qscilexerpython.h>
#include <Qsci/qscilexerruby.h>
#include <Qsci/qscilexersql.h>
#include <Qsci/qscilexertcl.h>
#include <Qsci/qscilexertex.h>
#include <Qsci/qscilexerverilog.h>
#include <Qsci/qscilexervhdl.h>
#include <Qsci/qscilexerxml.h>
#include <Qsci/qscilexeryaml.h>

namespace {

template <class TLexer> QsciLexer* Create(QObject* parent) {
    return new TLexer(parent);
}

const struct {
    const char* Extensions;
    QsciLexer* (*Create)(QObject*);
} LibraryLexers[] = {
    {"csh sh", Create<QsciLexerBash>},
    {"bat cmd", Create<QsciLexerBatch>},
    {"cmake", Create<QsciLexerCMake>},
    {"c cpp cxx h hpp rc", Create<QsciLexerCPP>},
    {"cs", Create<QsciLexerCSharp>},
    {"css", Create<QsciLexerCSS>},
    {"f2k f90 f95", Create<QsciLexerFortran>},
    {"f for", Create<QsciLexerFortran77>},
    {"asp aspx cfm php php2 php3 php4 php5", Create<QsciLexerHTML>},
    {"jav java", Create<QsciLexerJava>},
    {"as js", Create<QsciLexerJavaScript>},
    {"json", Create<QsciLexerJSON>},
    {"lua", Create<QsciLexerLua>},
    {"dfm dpk dpr inc pas", Create<QsciLexerPascal>},
    {"cgi pl pm pod", Create<QsciLexerPerl>},
    {"cfg conf inf ini", Create<QsciLexerProperties>},
    {"py", Create<QsciLexerPython>},
    {"rb rbw", Create<QsciLexerRuby>},
    {"sql", Create<QsciLexerSQL>},
    {"tcl", Create<QsciLexerTCL>},
    {"sty tex", Create<QsciLexerTeX>},
    {"v", Create<QsciLexerVerilog>},
    {"vhd vhdl", Create<QsciLexerVHDL>},
    {"bpk bpr config xml xsd xsl xslt", Create<QsciLexerXML>},
    {"yaml yml", Create<QsciLexerYAML>},
};

bool Lists(const char* extensions, const QString& extension) {
    return QString(extensions).split(u' ').contains(extension);
}

} // namespace

QsciLexer* CreateLexer(const QString& extension, QObject* parent) {
    for (const auto& row : LibraryLexers) {
        if (Lists(row.Extensions, extension))
            return row.Create(parent);
    }
    for (const TKeywordLanguage& language : KeywordLanguages()) {
        if (Lists(language.Extensions, extension))
            return new TKeywordLexer(language, parent);
    }
    return nullptr;
}
