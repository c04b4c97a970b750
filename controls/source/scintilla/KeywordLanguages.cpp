#include "controls/source/scintilla/KeywordLanguages.h"

namespace {

constexpr TKeywordLanguage Languages[] = {
    {.Name = "ASAP2",
     .Extensions = "a2l",
     .LineComments = "//",
     .BlockCommentStart = "/*",
     .BlockCommentEnd = "*/",
     .Escape = '\\',
     .WordSymbols = "/",
     .MatchCase = true,
     .Keywords = "/begin /end /include A2ML ADDRESS ANNOTATION ASAP2_VERSION AXIS_DESCR AXIS_PTS BIT_MASK BYTE_ORDER"
                 " CHARACTERISTIC COEFFS COMPU_METHOD COMPU_TAB COMPU_VTAB CURVE ECU_ADDRESS FLOAT32_IEEE FNC_VALUES"
                 " FORMAT FUNCTION GROUP HEADER IF_DATA MAP MEASUREMENT MOD_COMMON MOD_PAR MODULE PROJECT RAT_FUNC "
                 "RECORD_LAYOUT SBYTE SLONG SWORD UBYTE ULONG UNIT UWORD VALUE VAL_BLK VERSION"},
    {.Name = "Ada",
     .Extensions = "adb ads",
     .LineComments = "--",
     .Keywords = "abort abs abstract accept access aliased all and array at begin body case constant declare delay "
                 "delta digits do else elsif end entry exception exit for function generic goto if in interface is "
                 "limited loop mod new not null of or others out overriding package pragma private procedure "
                 "protected raise range record rem renames requeue return reverse select separate some subtype "
                 "synchronized tagged task terminate then type until use when while with xor"},
    {.Name = "AutoHotkey",
     .Extensions = "ahk",
     .LineComments = ";",
     .BlockCommentStart = "/*",
     .BlockCommentEnd = "*/",
     .Escape = '`',
     .WordSymbols = "#",
     .Keywords = "#if #include #noenv #persistent #singleinstance and break case catch class click continue else "
                 "exit exitapp false finally for global gosub goto gui if in local loop msgbox not or return run "
                 "send sendinput settimer sleep static switch throw true try until while winactivate winwait"},
    {.Name = "Assembly",
     .Extensions = "asm",
     .LineComments = ";",
     .Quotes = "\"'",
     .WordSymbols = ".%",
     .Keywords = "%define %endmacro %include %macro .code .data .model .stack .text adc add align and assume bits "
                 "byte call cli cmp db dd dec div dq dw dword end endm endp ends equ extern global idiv imul in inc "
                 "include int ja jae jb jbe jc je jg jge jl jle jmp jnc jne jnz jz lea leave lodsb loop macro mov "
                 "movsb movsx movzx mul neg nop not offset or org out pop proc ptr public push qword rep resb ret "
                 "rol ror sar sbb section segment shl shr sti stosb sub syscall test word xchg xor"},
    {.Name = "AutoIt",
     .Extensions = "au3",
     .LineComments = ";",
     .BlockCommentStart = "#cs",
     .BlockCommentEnd = "#ce",
     .Quotes = "\"'",
     .WordSymbols = "#$@",
     .Keywords = "#include and byref case const continuecase continueloop default dim do else elseif endfunc endif "
                 "endselect endswitch endwith enum exit exitloop false for func global if in local next not null or "
                 "redim return select static step switch then to true until wend while with"},
    {.Name = "Visual Basic",
     .Extensions = "bas eba iwb vb",
     .LineComments = "' rem",
     .Keywords = "addressof and andalso as boolean byref byte byval call case catch class const date decimal declare"
                 " dim do double each else elseif end enum error event exit false finally for friend function get "
                 "gosub goto handles if implements imports in inherits input integer interface is let like long loop"
                 " me mod module namespace new next not nothing object of on option optional or orelse overloads "
                 "overridable overrides print private property protected public raiseevent readonly redim resume "
                 "return select set shared single static step string structure sub then throw to true try type until"
                 " using variant wend while with xor"},
    {.Name = "COBOL",
     .Extensions = "cbl",
     .LineComments = "*>",
     .Quotes = "\"'",
     .WordSymbols = "-",
     .Keywords = "accept add advancing after and assign at author by call close comp comp-3 compute configuration "
                 "continue copy data delete display divide division else end end-evaluate end-if end-perform "
                 "end-read environment equal evaluate exit fd file file-control filler from giving go goback greater"
                 " identification if initialize input input-output inspect into is less linkage move multiply not "
                 "occurs of open or output perform pic picture procedure program-id read redefines rewrite run "
                 "search section select set spaces stop string subtract than then through thru times to unstring "
                 "until using value varying when with working-storage write zero zeros"},
    {.Name = "CLIPS",
     .Extensions = "clp",
     .LineComments = ";",
     .Escape = '\\',
     .WordSymbols = "-?",
     .MatchCase = true,
     .Keywords = "and assert bind declare defclass deffacts deffunction defgeneric defglobal definstances "
                 "defmessage-handler defmethod defmodule defrule deftemplate do else exists forall if loop-for-count"
                 " modify multislot not or printout retract return salience slot switch test then while"},
    {.Name = "Erlang",
     .Extensions = "erl",
     .LineComments = "%",
     .Quotes = "\"'",
     .Escape = '\\',
     .MatchCase = true,
     .Keywords = "after and andalso band begin bnot bor bsl bsr bxor case catch define div end export fun if import "
                 "include maybe module not of or orelse receive record rem spec try when xor"},
    {.Name = "Euphoria",
     .Extensions = "ex exw",
     .LineComments = "--",
     .BlockCommentStart = "/*",
     .BlockCommentEnd = "*/",
     .Quotes = "\"'",
     .Escape = '\\',
     .MatchCase = true,
     .Keywords = "and as atom break by case constant continue do else elsif end enum exit export for function global"
                 " if ifdef include integer loop not object or procedure public return sequence switch then to type "
                 "until while with without xor"},
    {.Name = "Haml",
     .Extensions = "haml",
     .LineComments = "-#",
     .Escape = '\\',
     .WordSymbols = "%",
     .MatchCase = true,
     .Keywords = "%a %body %button %div %footer %form %h1 %h2 %h3 %head %header %html %img %input %label %li %link "
                 "%meta %nav %ol %p %script %section %span %strong %table %td %th %title %tr %ul case do each else "
                 "elsif if render unless when yield"},
    {.Name = "Haskell",
     .Extensions = "hs lhs",
     .LineComments = "--",
     .BlockCommentStart = "{-",
     .BlockCommentEnd = "-}",
     .Escape = '\\',
     .WordSymbols = "'",
     .MatchCase = true,
     .Keywords = "as case class data default deriving do else forall foreign hiding if import in infix infixl infixr"
                 " instance let module newtype of qualified then type where"},
    {.Name = "Inno Setup",
     .Extensions = "iss",
     .LineComments = "; //",
     .BlockCommentStart = "(*",
     .BlockCommentEnd = "*)",
     .Quotes = "\"'",
     .WordSymbols = "#",
     .Keywords = "#define #endif #if #ifdef #include and appid appname apppublisher appversion begin code components"
                 " const defaultdirname description destdir dirs do else end filename files flags for function icons"
                 " if languages messages name not or outputdir parameters procedure registry result root run setup "
                 "source subkey tasks then types uninstallrun var while"},
    {.Name = "Jasmin",
     .Extensions = "j",
     .LineComments = ";",
     .Escape = '\\',
     .WordSymbols = ".",
     .MatchCase = true,
     .Keywords = ".catch .class .end .field .implements .interface .limit .line .method .source .super .throws .var "
                 "abstract aload aload_0 areturn astore bipush checkcast dup final getfield getstatic goto iadd "
                 "iconst_0 iconst_1 ifeq ifne iload invokeinterface invokespecial invokestatic invokevirtual ireturn"
                 " istore ldc locals method new pop private protected public putfield putstatic return stack static"},
    {.Name = "KiXtart",
     .Extensions = "kix kx",
     .LineComments = ";",
     .BlockCommentStart = "/*",
     .BlockCommentEnd = "*/",
     .Quotes = "\"'",
     .WordSymbols = "$@",
     .Keywords = "and beep break call case cd cls copy del dim do each else endfunction endif endselect exit for "
                 "function get gets global go gosub goto if in loop md next not or quit rd redim return run select "
                 "set shell sleep step to until use while"},
    {.Name = "Log",
     .Extensions = "log",
     .Escape = '\\',
     .MatchCase = true,
     .Keywords = "ALERT CRITICAL Critical DEBUG ERR ERROR Error Exception FAIL FAILED FATAL Failed Fatal INFO NOTICE"
                 " SEVERE TRACE WARN WARNING Warning error failed fatal warning"},
    {.Name = "ML",
     .Extensions = "ml",
     .BlockCommentStart = "(*",
     .BlockCommentEnd = "*)",
     .Escape = '\\',
     .WordSymbols = "'",
     .MatchCase = true,
     .Keywords = "and as assert begin case class constraint datatype do done downto else end exception external "
                 "false fn for fun function functor if in include inherit lazy let match method module mutable new "
                 "object of open private raise rec sig struct then to true try type val virtual when while with"},
    {.Name = "NSIS",
     .Extensions = "nsh nsi nsl",
     .LineComments = "; #",
     .BlockCommentStart = "/*",
     .BlockCommentEnd = "*/",
     .Quotes = "\"'`",
     .WordSymbols = "!$",
     .Keywords = "!define !else !endif !ifdef !ifndef !include !insertmacro !macro !macroend abort call "
                 "createdirectory createshortcut delete deleteregkey detailprint exec execwait file function "
                 "functionend goto iffileexists installdir intcmp intop langstring messagebox name outfile page pop "
                 "push quit readregstr requestexecutionlevel return rmdir section sectionend sectiongroup "
                 "sectiongroupend setoutpath strcmp strcpy uninstpage var writeregstr writeuninstaller"},
    {.Name = "Oberon",
     .Extensions = "ob2",
     .BlockCommentStart = "(*",
     .BlockCommentEnd = "*)",
     .Quotes = "\"'",
     .MatchCase = true,
     .Keywords = "ARRAY BEGIN BOOLEAN BY CASE CHAR CONST DIV DO ELSE ELSIF END EXIT FALSE FOR IF IMPORT IN INTEGER "
                 "IS LONGINT LOOP MOD MODULE NIL OF OR POINTER PROCEDURE REAL RECORD REPEAT RETURN SET THEN TO TRUE "
                 "TYPE UNTIL VAR WHILE WITH"},
    {.Name = "xBase",
     .Extensions = "prg",
     .LineComments = "&& //",
     .BlockCommentStart = "/*",
     .BlockCommentEnd = "*/",
     .Quotes = "\"'",
     .Keywords = "append begin blank case class close define delete do else elseif end endcase enddefine enddo "
                 "endfor endfunc endif endproc endscan exit for function get go if index local locate loop next nil "
                 "otherwise parameters private procedure public quit read replace return say scan seek select set "
                 "skip static step store to use while with"},
    {.Name = "PowerShell",
     .Extensions = "ps1",
     .LineComments = "#",
     .BlockCommentStart = "<#",
     .BlockCommentEnd = "#>",
     .Quotes = "\"'",
     .Escape = '`',
     .WordSymbols = "-$",
     .Keywords = "$false $null $true -and -contains -eq -ge -gt -in -le -like -lt -match -ne -not -or -replace begin"
                 " break catch class continue do dynamicparam else elseif end enum exit filter finally for foreach "
                 "foreach-object function get-childitem get-content if import-module in new-object param process "
                 "return select-object set-content switch throw trap try until using where-object while write-host "
                 "write-output"},
    {.Name = "R",
     .Extensions = "r",
     .LineComments = "#",
     .Quotes = "\"'",
     .Escape = '\\',
     .WordSymbols = ".",
     .MatchCase = true,
     .Keywords = "FALSE Inf NA NULL NaN TRUE break else for function if in library next repeat require return switch"
                 " while"},
    {.Name = "SAS",
     .Extensions = "sas",
     .BlockCommentStart = "/*",
     .BlockCommentEnd = "*/",
     .Quotes = "\"'",
     .WordSymbols = "%",
     .Keywords = "%do %else %end %if %include %let %macro %mend %put %then and array as by cards class create data "
                 "datalines delete do drop else end filename format from group if infile input keep label length "
                 "libname merge model not options or order output proc put quit rename retain run select set table "
                 "then title to until var where while"},
    {.Name = "Scheme",
     .Extensions = "scm ss",
     .LineComments = ";",
     .BlockCommentStart = "#|",
     .BlockCommentEnd = "|#",
     .Escape = '\\',
     .WordSymbols = "-!?*#",
     .MatchCase = true,
     .Keywords = "#f #t and apply begin car case cdr cond cons define define-record-type define-syntax delay display"
                 " do else eq? equal? if import lambda let let* letrec list map not null? or quasiquote quote set! "
                 "syntax-rules unless when"},
    {.Name = "Smalltalk",
     .Extensions = "st",
     .BlockCommentStart = "\"",
     .BlockCommentEnd = "\"",
     .Quotes = "'",
     .MatchCase = true,
     .Keywords = "and class collect do false ifFalse ifNil ifTrue new nil or select self subclass super thisContext "
                 "timesRepeat to true value whileTrue yourself"},
};

} // namespace

std::span<const TKeywordLanguage> KeywordLanguages() {
    return Languages;
}
