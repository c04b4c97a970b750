#include "richtext/document/CharGrid.h"

#include "richtext/document/RichDocument.h"
#include "richtext/document/TextFormats.h"

#include <QFontMetricsF>
#include <QHash>

#include <cmath>

namespace {

/// The characters that take a run's East Asian font: ideographs, kana, hangul, and the punctuation and full-width
/// forms that go with them.
bool IsEastAsian(char32_t c) {
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x303F) || (c >= 0x3040 && c <= 0x9FFF) ||
           (c >= 0xA960 && c <= 0xA97F) || (c >= 0xAC00 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) ||
           (c >= 0x20000 && c <= 0x3FFFF);
}

/// Controls, marks that join the letter before and characters of no width take no cell of their own.
bool TakesCell(char32_t c) {
    const QChar::Category category = QChar::category(c);
    return c >= u' ' && c != QChar::ObjectReplacementCharacter && category != QChar::Mark_NonSpacing &&
           category != QChar::Mark_Enclosing && category != QChar::Other_Format && category != QChar::Separator_Line &&
           category != QChar::Separator_Paragraph;
}

class TGridWidener {
public:
    explicit TGridWidener(const TPageSetup& page) : FKind(page.CharGrid), FPitch(page.CharPitch) {}

    void Widen(TStory& story) {
        for (TStoryBlock& block : story) {
            if (TParagraph* paragraph = block.Paragraph()) {
                if (paragraph->Style.SnapsToGrid)
                    Widen(*paragraph);
            } else if (auto* table = std::get_if<TStoryTable>(&block); table && !IsFloatingBox(*table)) {
                // The text of a box keeps to no grid of the page.
                for (TStoryRow& row : table->Rows)
                    for (TStoryCell& cell : row.Cells)
                        Widen(cell.Content);
            }
        }
    }

private:
    void Widen(TParagraph& paragraph) {
        std::vector<TStoryRun> runs;
        for (TStoryRun& run : paragraph.Runs) {
            if (run.Picture || run.Text.isEmpty()) {
                runs.push_back(std::move(run));
                continue;
            }
            // The letters' own width, without the run's spacing, which is added below.
            QFont font = ToFormat(run.Style).font();
            font.setHintingPreference(QFont::PreferNoHinting);
            font.setLetterSpacing(QFont::AbsoluteSpacing, 0);
            const QFontMetricsF metrics(font, TRichDocument::LayoutDevice());
            QHash<char32_t, double> spacings;
            const QString text = run.Text;
            qsizetype start = 0;
            double spacing = 0;
            for (qsizetype i = 0; i < text.size();) {
                const char32_t c =
                    text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()
                        ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1))
                        : text.at(i).unicode();
                const qsizetype length = c > 0xFFFF ? 2 : 1;
                double own = 0;
                if (TakesCell(c) && (FKind == TCharGrid::All || IsEastAsian(c))) {
                    auto found = spacings.find(c);
                    if (found == spacings.end())
                        found = spacings.insert(c, SpacingAfter(metrics, text.mid(i, length), run.Style.Spacing));
                    own = *found;
                }
                if (own != spacing && i > start) {
                    Add(runs, run, text.mid(start, i - start), spacing);
                    start = i;
                }
                spacing = own;
                i += length;
            }
            Add(runs, run, text.mid(start), spacing);
        }
        paragraph.Runs = std::move(runs);
    }

    /// What widens a character of the run, which has its own spacing, to whole cells. A character wider than a cell
    /// takes two, or more.
    double SpacingAfter(const QFontMetricsF& metrics, const QString& character, int ownSpacing) const {
        constexpr double Leeway = 0.01;
        const double width =
            std::max(metrics.horizontalAdvance(character) * TRichDocument::TwipsPerLayoutUnit + ownSpacing, 0.0);
        return std::max(std::ceil(width / FPitch - Leeway), 1.0) * FPitch - width;
    }

    static void Add(std::vector<TStoryRun>& runs, const TStoryRun& run, const QString& text, double spacing) {
        TStoryRun& added = runs.emplace_back(run);
        added.Text = text;
        added.Style.GridSpacing = spacing;
    }

    TCharGrid FKind;
    double FPitch;
};

} // namespace

void KeepToCharGrid(TStory& story, const TPageSetup& page) {
    if (page.CharGrid != TCharGrid::None && page.CharPitch > 0)
        TGridWidener(page).Widen(story);
}
