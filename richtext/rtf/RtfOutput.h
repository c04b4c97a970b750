#pragma once

#include "readers/documents/Escaping.h"
#include "richtext/model/Catalog.h"
#include "richtext/model/Model.h"
#include "richtext/model/ObjectStorage.h"

#include <QByteArray>

// What the parts of the RTF writer share: the text written so far, the words it is written in, and its tables.

/// The RTF being written, with the fonts and colours that its text names, and the parts that stand apart from the
/// body's paragraphs and runs. The writer of the body is its heir and writes the stories that a text box holds.
class TRtfOutput {
public:
    virtual ~TRtfOutput() = default;

protected:
    void Word(const char* name) {
        if (name)
            FOut.append('\\').append(name).append(' ');
    }

    void Word(const char* name, int value) {
        FOut.append('\\').append(name).append(QByteArray::number(value)).append(' ');
    }

    void ColorWord(const char* name, const QColor& color) {
        if (color.isValid())
            Word(name, FColors.Number(color) + 1);
    }

    void Text(const QString& text) { FOut += EscapeRtf(text).toLatin1(); }

    void Property(const char* name, int value) {
        FOut += "{\\sp{\\sn " + QByteArray(name) + "}{\\sv " + QByteArray::number(value) + "}}";
    }

    /// `end` closes the story's last paragraph. A box in a text box stays a table.
    virtual void WriteStory(const TStory& story, int depth, const char* end) = 0;

    // The tables at the head of the document.
    void WriteFonts(const std::map<QString, TFontFacts>& table);
    QByteArray StyleSheet();
    void WriteAuthors(const std::vector<QString>& authors);
    void WriteColors();

    // The document's information and properties.
    void WriteInfo(const TWordSummaryInformation& properties);
    void WriteUserProperties(const std::vector<TCustomProperty>& properties);

    // Pictures and embedded objects.
    void WriteObjectStart(const TObjectStorage& object, QSize size);
    void WritePicture(const TStoryPicture& picture, QSize size);

    // Shapes.
    void WriteBackground(const QColor& color);
    void WriteBox(const TStoryTable& box);

    QByteArray FOut;
    bool FIsInBox = false;
    TCatalog<QString> FFonts;
    std::map<QString, TFontFallback> FFallbacks; ///< The first that a font is met with.
    TCharStyle FNormalLook;                      ///< Of the style sheet's Normal style.
    TCatalog<QColor> FColors;
};
