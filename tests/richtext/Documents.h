#pragma once

#include "richtext/DocumentFormats.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

inline std::unique_ptr<TRichDocument> Open(const QByteArray& file) {
    auto document = std::make_unique<TRichDocument>();
    AppendDocument(*document, AsBytes(file), DetectDocumentFormat(AsBytes(file)));
    return document;
}

/// The first paragraph, also inside tables, that has a run with this text.
inline const TParagraph* FindParagraph(const TStory& story, const QString& text) {
    for (const TStoryBlock& block : story) {
        if (const TParagraph* paragraph = block.Paragraph()) {
            if (std::ranges::count(paragraph->Runs, text, &TStoryRun::Text) > 0)
                return paragraph;
            continue;
        }
        for (const TStoryRow& row : block.Table()->Rows)
            for (const TStoryCell& cell : row.Cells)
                if (const TParagraph* found = FindParagraph(cell.Content, text))
                    return found;
    }
    return nullptr;
}

inline const TParagraph& ParagraphWith(const TStory& story, const QString& text) {
    const TParagraph* paragraph = FindParagraph(story, text);
    if (!paragraph)
        throw std::runtime_error("There is no run " + text.toStdString());
    return *paragraph;
}

inline TCharStyle StyleOf(const TStory& story, const QString& text) {
    return std::ranges::find(ParagraphWith(story, text).Runs, text, &TStoryRun::Text)->Style;
}
