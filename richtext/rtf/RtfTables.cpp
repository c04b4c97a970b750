#include "richtext/rtf/RtfTables.h"

#include "base/Rounding.h"
#include "richtext/model/Picture.h"
#include "richtext/rtf/RtfFormatting.h"

using enum TRtfToken::TKind;

namespace {

/// Shows `visit` every word and text of the rest of a group. It returns true when it has consumed the rest of the
/// inner group that the token is in.
template <class TVisit> void WalkGroup(TRtfTokenizer& in, TVisit visit) {
    for (int64_t depth = 1; depth > 0;) {
        const TRtfToken token = in.Next();
        if (token.Kind == End)
            return;
        if (token.Kind == Open || token.Kind == Close)
            depth += token.Kind == Open ? 1 : -1;
        else if (visit(token))
            --depth;
    }
}

bool Is(const TRtfToken& token, std::string_view word) {
    return token.Kind == Word && token.Text == word;
}

/// Skips a group that is marked as optional.
bool SkipsOptional(TRtfTokenizer& in, const TRtfToken& token) {
    if (Is(token, "*"))
        in.SkipGroup();
    return Is(token, "*");
}

void AppendBytes(QByteArray& bytes, const TRtfToken& token) {
    if (token.Kind == Byte)
        bytes += char(token.Value);
    else if (token.Kind == Text)
        bytes.append(token.Text.data(), qsizetype(token.Text.size()));
}

template <class TMap> typename TMap::mapped_type ValueOf(const TMap& map, const typename TMap::key_type& key) {
    const auto found = map.find(key);
    return found == map.end() ? typename TMap::mapped_type() : found->second;
}

} // namespace

QString ReadRtfGroupText(TRtfTokenizer& in, int codePage) {
    QString text;
    QByteArray bytes;
    qsizetype substitutes = 0;
    const auto flush = [&] { text += DecodeText(AsBytes(std::exchange(bytes, {}).mid(substitutes)), codePage); };
    WalkGroup(in, [&](const TRtfToken& token) {
        AppendBytes(bytes, token);
        if (Is(token, "u")) {
            flush();
            text += QChar(char16_t(token.Value));
            substitutes = 1;
        }
        return SkipsOptional(in, token);
    });
    flush();
    return text;
}

void ReadRtfInfo(TRtfTokenizer& in, int codePage, TWordSummaryInformation& properties) {
    using TSummary = TWordSummaryInformation;
    static const std::unordered_map<std::string_view, QString TSummary::*> texts = {
        {"title", &TSummary::Title},         {"subject", &TSummary::Subject},   {"author", &TSummary::Author},
        {"operator", &TSummary::LastAuthor}, {"keywords", &TSummary::Keywords}, {"doccomm", &TSummary::Comments},
        {"category", &TSummary::Category},   {"manager", &TSummary::Manager},   {"company", &TSummary::Company}};
    static const std::unordered_map<std::string_view, QDateTime TSummary::*> moments = {
        {"creatim", &TSummary::Created}, {"revtim", &TSummary::LastSaved}, {"printim", &TSummary::LastPrinted}};
    static const std::unordered_map<std::string_view, int TSummary::*> counts = {{"nofpages", &TSummary::PageCount},
                                                                                 {"nofwords", &TSummary::WordCount},
                                                                                 {"nofchars", &TSummary::CharCount},
                                                                                 {"nofcharsws", &TSummary::CharCount2}};
    WalkGroup(in, [&](const TRtfToken& token) {
        if (token.Kind != Word)
            return false;
        if (const auto count = counts.find(token.Text); count != counts.end()) {
            properties.*count->second = std::max(token.Value, 0);
            return false;
        }
        if (const auto text = texts.find(token.Text); text != texts.end()) {
            properties.*text->second = ReadRtfGroupText(in, codePage);
            return true;
        }
        const auto moment = moments.find(token.Text);
        if (moment == moments.end())
            return SkipsOptional(in, token);
        std::map<std::string_view, int> parts;
        WalkGroup(in, [&](const TRtfToken& part) {
            if (part.Kind == Word)
                parts[part.Text] = part.Value;
            return false;
        });
        const QDate date(parts["yr"], parts["mo"], parts["dy"]);
        const QTime time(parts["hr"], parts["min"], parts["sec"]);
        // Some writers give a date that was never set as the day that Windows counts its file times from.
        if (date.isValid() && date != QDate(1601, 1, 1))
            properties.*moment->second = QDateTime(date, time.isValid() ? time : QTime(0, 0));
        return true;
    });
}

std::vector<TCustomProperty> ReadRtfUserProperties(TRtfTokenizer& in, int codePage) {
    std::vector<TCustomProperty> properties;
    QString name;
    int type = RtfPropertyTypes[0];
    WalkGroup(in, [&](const TRtfToken& token) {
        if (Is(token, "proptype")) {
            type = token.Value;
        } else if (Is(token, "propname")) {
            name = ReadRtfGroupText(in, codePage);
            return true;
        } else if (Is(token, "staticval")) {
            const QString text = ReadRtfGroupText(in, codePage);
            TCustomProperty property = {name, text};
            if (type == RtfPropertyTypes[1])
                property.Value = text.toLongLong();
            else if (type == RtfPropertyTypes[2])
                property.Value = text.toDouble();
            else if (type == RtfPropertyTypes[3])
                property.Value = text.toInt() != 0;
            else if (type == RtfPropertyTypes[4])
                property.Value = QDateTime::fromString(text, Qt::ISODate);
            if (!name.isEmpty())
                properties.push_back(std::move(property));
            name.clear();
            type = RtfPropertyTypes[0];
            return true;
        }
        return SkipsOptional(in, token);
    });
    return properties;
}

void TRtfTables::ReadFonts(TRtfTokenizer& in) {
    static const std::unordered_map<std::string_view, TFontFamily> families = {{"froman", TFontFamily::Roman},
                                                                               {"fswiss", TFontFamily::Swiss},
                                                                               {"fmodern", TFontFamily::Modern},
                                                                               {"fscript", TFontFamily::Script},
                                                                               {"fdecor", TFontFamily::Decorative}};
    TFont* font = nullptr;
    QByteArray name;
    std::map<TFont*, bool> isEastAsian;
    WalkGroup(in, [&](const TRtfToken& token) {
        if (Is(token, "f")) {
            font = &FFonts[token.Value];
            name.clear();
        } else if (font && (Is(token, "fcharset") || Is(token, "cpg"))) {
            font->CodePage = Is(token, "cpg") ? token.Value : CodePageOfFontCharset(token.Value);
            isEastAsian[font] = Is(token, "fcharset") && IsEastAsianCharset(token.Value);
            if (Is(token, "fcharset") && token.Value >= 0 && token.Value <= 0xFF)
                font->Facts.Charset = token.Value;
        } else if (const auto family = families.find(token.Text);
                   font && token.Kind == Word && family != families.end()) {
            font->Fallback.Family = font->Facts.Family = family->second;
        } else if (font && Is(token, "fprq")) {
            font->Fallback.IsFixedPitch = token.Value == 1;
            font->Facts.Pitch = token.Value == 1   ? TFontPitch::Fixed
                                : token.Value == 2 ? TFontPitch::Variable
                                                   : TFontPitch::Default;
        } else if (const bool isOptional = font && Is(token, "*"); font && (Is(token, "falt") || isOptional)) {
            // The name of the font that stands in for this one, or the class of its face, in a group of its own.
            const TRtfToken word = isOptional ? in.Next() : token;
            if (Is(word, "falt"))
                font->Fallback.Alternative =
                    ReadRtfGroupText(in, font->CodePage ? font->CodePage : CodePage).section(u';', 0, 0).trimmed();
            else if (constexpr qsizetype PanoseSize = 10; Is(word, "panose"))
                if (const QByteArray panose = QByteArray::fromHex(ReadRtfGroupText(in, CodePage).trimmed().toLatin1());
                    panose.size() == PanoseSize)
                    font->Facts.Panose = panose;
            if (!Is(word, "falt") && !Is(word, "panose"))
                in.SkipGroup();
            return true;
        } else if (Is(token, "*")) {
            // The group's first word is read.
            in.SkipGroup();
            return true;
        } else if (constexpr qsizetype MaxName = 256; font && token.Kind != Word && name.size() < MaxName) {
            AppendBytes(name, token);
            font->Name =
                DecodeText(AsBytes(name), font->CodePage ? font->CodePage : CodePage).section(u';', 0, 0).trimmed();
        }
        return SkipsOptional(in, token);
    });
    for (const auto& [eastAsian, is] : isEastAsian)
        if (is)
            eastAsian->Fallback = {eastAsian->Fallback.Alternative};
}

std::map<QString, TFontFacts> TRtfTables::FontFacts() const {
    std::map<QString, TFontFacts> facts;
    for (const auto& [number, font] : FFonts) {
        if (font.Name.isEmpty())
            continue;
        TFontFacts said = font.Facts;
        said.Alternative = font.Fallback.Alternative;
        facts.try_emplace(font.Name, std::move(said));
    }
    return facts;
}

void TRtfTables::ReadColors(TRtfTokenizer& in) {
    QColor color;
    FColors.clear();
    WalkGroup(in, [&](const TRtfToken& token) {
        const int level = std::clamp(token.Value, 0, 255);
        if (Is(token, "red"))
            color.setRed(level);
        else if (Is(token, "green"))
            color.setGreen(level);
        else if (Is(token, "blue"))
            color.setBlue(level);
        else if (token.Kind == Text)
            for (auto ends = std::ranges::count(token.Text, ';'); ends > 0; --ends)
                FColors.push_back(std::exchange(color, {}));
        return false;
    });
}

TListLevel TRtfTables::ReadLevel(TRtfTokenizer& in) const {
    TListLevel level;
    QString pattern;
    const TFont* font = nullptr;
    // The label's look, onto the usual style and onto one that differs in all of it.
    TRtfState usual, other;
    other.Char = TListLevel::OtherStyle();
    int picture = -1;
    WalkGroup(in, [&](const TRtfToken& token) {
        if (Is(token, "levelpicture")) {
            picture = token.Value;
            return false;
        }
        if (Is(token, "leveljc") || Is(token, "leveljcn")) {
            level.Alignment = TLabelAlignment(std::clamp(token.Value, 0, int(TLabelAlignment::Right)));
            return false;
        }
        if (token.Kind == Word && !Is(token, "leveltext")) {
            usual.Apply(token, *this);
            other.Apply(token, *this);
        }
        if (Is(token, "levelnfc"))
            level.Format = TNumberFormat(token.Value);
        else if (Is(token, "levelstartat"))
            level.Start = token.Value;
        else if (Is(token, "levelfollow"))
            level.TabFollows = token.Value == 0;
        else if (Is(token, "f"))
            font = Font(token.Value);
        else if (Is(token, "leveltext"))
            pattern = ReadRtfGroupText(in, CodePage);
        return Is(token, "leveltext");
    });
    // The text starts with its length.
    if (!pattern.isEmpty())
        level.SetPattern(pattern.mid(1, pattern[0].unicode()), font ? font->Name : QString());
    level.SetLook(usual.Char, other.Char);
    if (level.Format == TNumberFormat::Bullet && picture >= 0 && picture < std::ssize(FListPictures))
        level.Picture = FListPictures[picture];
    return level;
}

void TRtfTables::ReadListPictures(TRtfTokenizer& in) {
    WalkGroup(in, [&](const TRtfToken& token) {
        // A copy for readers without pictures of this kind is no picture of the list.
        if (Is(token, "nonshppict")) {
            in.SkipGroup();
            return true;
        }
        if (!Is(token, "pict"))
            return false;
        FListPictures.push_back(ReadRtfPicture(in).Picture);
        return true;
    });
}

void TRtfTables::ReadLists(TRtfTokenizer& in) {
    std::shared_ptr<TStoryList> list;
    int levels = 0;
    WalkGroup(in, [&](const TRtfToken& token) {
        if (Is(token, "list")) {
            list = std::make_shared<TStoryList>();
            levels = 0;
        } else if (Is(token, "listid")) {
            FListsById[token.Value] = list;
        } else if (Is(token, "listlevel") && list && levels < ListLevelCount) {
            list->Levels[levels++] = ReadLevel(in);
            return true;
        } else if (Is(token, "listpicture")) {
            ReadListPictures(in);
            return true;
        }
        return false;
    });
}

void TRtfTables::ReadListOverrides(TRtfTokenizer& in) {
    std::shared_ptr<const TStoryList> list;
    int level = -1;
    WalkGroup(in, [&](const TRtfToken& token) {
        if (Is(token, "listid")) {
            list = ValueOf(FListsById, token.Value);
            level = -1;
        } else if (Is(token, "lfolevel")) {
            ++level;
        } else if (Is(token, "levelstartat") && list && level >= 0 && level < ListLevelCount) {
            auto restarted = std::make_shared<TStoryList>(*list);
            restarted->Levels[level].Start = token.Value;
            list = restarted;
        } else if (Is(token, "ls")) {
            FListsByNumber[token.Value] = list;
        }
        return false;
    });
}

const TRtfTables::TFont* TRtfTables::Font(int number) const {
    const auto found = FFonts.find(number);
    return found == FFonts.end() ? nullptr : &found->second;
}

QColor TRtfTables::Color(int number) const {
    return number >= 0 && number < std::ssize(FColors) ? FColors[number] : QColor();
}

std::shared_ptr<const TStoryList> TRtfTables::List(int number) const {
    return ValueOf(FListsByNumber, number);
}

QByteArray ReadRtfData(TRtfTokenizer& in) {
    QByteArray hex;
    QByteArray data;
    WalkGroup(in, [&](const TRtfToken& token) {
        AppendBytes(hex, token);
        if (token.Kind == Binary)
            data += ToByteArray(AsBytes(token.Text));
        return SkipsOptional(in, token);
    });
    return data.isEmpty() ? QByteArray::fromHex(hex) : data;
}

TStoryRun ReadRtfPicture(TRtfTokenizer& in) {
    std::map<std::string_view, int> values = {{"picscalex", 100}, {"picscaley", 100}};
    QByteArray hex;
    QByteArray data;
    WalkGroup(in, [&](const TRtfToken& token) {
        AppendBytes(hex, token);
        if (token.Kind == Binary)
            data = ToByteArray(AsBytes(token.Text));
        else if (token.Kind == Word)
            values[token.Text] = token.Value;
        return SkipsOptional(in, token);
    });
    if (data.isEmpty())
        data = QByteArray::fromHex(hex);
    const QSizeF goal(values["picwgoal"], values["pichgoal"]);
    // A negative crop would widen the picture's frame with empty room; the picture is shown at its own size instead,
    // not stretched into that room.
    const QMarginsF cut =
        QMarginsF(values["piccropl"], values["piccropt"], values["piccropr"], values["piccropb"]) | QMarginsF();
    const QSizeF shown = goal.shrunkBy(cut);
    QMarginsF crop;
    if (!goal.isEmpty())
        crop = {cut.left() / goal.width(), cut.top() / goal.height(), cut.right() / goal.width(),
                cut.bottom() / goal.height()};
    TStoryRun run;
    if (!data.isEmpty())
        run.Picture = values.contains("dibitmap") ? TStoryPicture::FromDib(data, crop)
                                                  : std::make_shared<TStoryPicture>(data, crop);
    run.PictureSize = {Round(shown.width() * values["picscalex"] / 100),
                       Round(shown.height() * values["picscaley"] / 100)};
    return run;
}
