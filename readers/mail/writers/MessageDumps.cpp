#include "readers/mail/writers/MessageWriters.h"

#include <QRegularExpression>

namespace {

constexpr const char* CategoryNames[] = {
    "mpcGeneral",
    "mpcEnvelope",
    "mpcRecipient",
    "mpcNonTransmittable",
    "mpcMessage",
    "mpcTransportEnvelope",
    "mpcTransportRecipient",
    "mpcUserNonTransmittable",
    "mpcProviderNonTransmittable",
    "mpcMessageClassContent",
    "mpcMessageClassNonTransmittable",
    "mpcUserProperty",
    "mpcMessageStore",
    "mpcFolderABContainer",
    "mpcAttachment",
    "mpcAddressBook",
    "mpcUser",
    "mpcDistributionList",
    "mpcProfile",
    "mpcStatus",
};

struct TEscape {
    char16_t Character;
    const char* Html;
    const char* Xml;
};

constexpr TEscape Escapes[] = {
    {u'&', "&amp;", "&amp;"},   {u'"', "&quot;", "&quot;"},   {u'<', "&lt;", "&lt;"},
    {u'>', "&gt;", "&gt;"},     {u'\'', "'", "&apos;"},       {u'©', "&copy;", "&#169;"},
    {u'°', "&#176;", "&#176;"}, {u'±', "&plusmn;", "&#177;"}, {u'¶', "&para;", "&#182;"},
};

const QString ContentTypeMeta =
    QStringLiteral(R"(<meta http-equiv="Content-Type" content="text/html; charset=UTF-8">)");

QString WithoutControls(const QString& text) {
    QString result;
    for (const QChar c : text) {
        if ((c < u' ' && c != u'\t' && c != u'\n' && c != u'\r') || c.unicode() >= 0xFFFE)
            result += QString::asprintf("%%%02X", c.unicode());
        else
            result += c;
    }
    return result;
}

QString Escaped(const QString& text, const char* TEscape::*form) {
    QString result = WithoutControls(text);
    for (const TEscape& escape : Escapes)
        result.replace(QChar(escape.Character), QLatin1String(escape.*form));
    return result;
}

QString Html(const QString& text) {
    return Escaped(text, &TEscape::Html).replace(QLatin1String("\r\n"), QLatin1String("<br>"));
}

QString Xml(const QString& text) {
    return Escaped(text, &TEscape::Xml);
}

QString CategoryOf(const TMSGProperty& item) {
    return CategoryNames[int(item.GetCategory())];
}

QString TagOf(const TMSGProperty& item) {
    return QString::asprintf("0x%08X", item.TagID);
}

QString Indent(int depth) {
    return QString(2 * depth, u' ');
}

QByteArray Join(const QStringList& lines) {
    return (lines.join(u"\r\n") + "\r\n").toUtf8();
}

void ListAsText(const TMSGProperties& list, int depth, QStringList& lines) {
    for (const TMSGProperty& item : list.Items) {
        lines << Indent(depth - 1) + CategoryOf(item) + u'\t' + TagOf(item) + "\t\"" + item.AsString() + u'"';
        ListAsText(item.SubProperties, depth + 1, lines);
    }
}

void ListAsHtml(const TMSGProperties& list, int depth, QStringList& lines) {
    const QString indent = Indent(depth);
    for (const TMSGProperty& item : list.Items) {
        lines << indent + "<tr>";
        for (const QString& cell : {CategoryOf(item), TagOf(item), Html(item.AsString())})
            lines << indent + "  <td>" + cell + "</td>";
        lines << indent + "</tr>";
        if (item.SubProperties.Items.empty())
            continue;
        lines << indent + "<tr>" << indent + "  <td>" << indent + R"(    <table border="1">)";
        ListAsHtml(item.SubProperties, depth + 3, lines);
        lines << indent + "    </table>" << indent + "  </td>" << indent + "</tr>";
    }
}

void ListAsXml(const TMSGProperties& list, int depth, QStringList& lines) {
    const QString indent = Indent(depth);
    for (const TMSGProperty& item : list.Items) {
        const QString value = WithoutControls(item.AsString()).replace("]]>", "]]]]><![CDATA[>");
        lines << indent + "<PROPERTY TAGID=\"" + TagOf(item) + "\">";
        lines << indent + "<CATEGORY>" + CategoryOf(item) + "</CATEGORY>";
        lines << indent + "<VALUE><![CDATA[" + value + "]]></VALUE>";
        lines << indent + "</PROPERTY>";
        if (item.SubProperties.Items.empty())
            continue;
        lines << indent + "<SUBPROPERTIES>";
        ListAsXml(item.SubProperties, depth + 1, lines);
        lines << indent + "</SUBPROPERTIES>";
    }
}

QString HtmlBodyWithHeader(QString body, const QString& header) {
    constexpr auto anyCase = QRegularExpression::CaseInsensitiveOption;
    static const QRegularExpression charset(QStringLiteral(R"(<meta[^<>]*charset=[^<>]*>)"), anyCase);
    static const QRegularExpression bodyTag(QStringLiteral("<body[^<>]*>"), anyCase);
    if (!body.contains(charset))
        return "<html>" + ContentTypeMeta + "<body>" + header + body + "</body></html>";
    body.replace(charset, ContentTypeMeta);
    return body.insert(std::max<qsizetype>(bodyTag.match(body).capturedEnd(), 0), header);
}

} // namespace

QByteArray WriteTextDump(const TMSGProperties& message, bool saveAllProperties) {
    QStringList lines = {GeneratorNotice, ""};
    lines << "From: " + message.GetSenderName() << "To: " + message.GetRecipientName();
    lines << "Subject: " + message.GetSubject() << "Body: " + message.GetBody();
    if (saveAllProperties) {
        lines << QStringList{"Properties:", "", "Category\tTagID\tValue"};
        ListAsText(message, 1, lines);
    }
    return Join(lines);
}

QByteArray WriteHtmlDump(const TMSGProperties& message, bool saveAllProperties) {
    const QString header =
        QStringLiteral(
            "<p><b>From:</b> %1</p>\r\n<p><b>To:</b> %2</p>\r\n<p><b>Subject:</b> %3</p>\r\n<p><b>Body:</b><br> ")
            .arg(Html(message.GetSenderName()), Html(message.GetRecipientName()), Html(message.GetSubject()));
    if (const QString body = message.GetHTMLBody(); !saveAllProperties && !body.isEmpty())
        return Join({HtmlBodyWithHeader(body, header)});

    const QString notice = GeneratorNotice;
    QStringList lines = {"<html>", "<head>", ContentTypeMeta};
    lines << R"(<meta name="GENERATOR" content=")" + notice + "\">"
          << "<title>" + notice + "</title>";
    lines << QStringList{"</head>", "", "<body>", "", header + Html(message.GetBody()) + "</p>"};
    if (saveAllProperties) {
        lines << QStringList{"<p><b>Properties:</b></p>", R"(<table border="1">)"};
        lines << QStringList{"  <tr>", "    <td>Category</td><td>TagID</td><td>Value</td>", "  </tr>"};
        ListAsHtml(message, 1, lines);
        lines << "</table>";
    }
    lines << QStringList{"", "<p>" + notice + "</p>", "</body>", "</html>"};
    return Join(lines);
}

QByteArray WriteXmlDump(const TMSGProperties& message, bool saveAllProperties) {
    QStringList lines = {R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"};
    lines << QStringLiteral("<!-- %1 -->").arg(GeneratorNotice);
    lines << QStringList{R"(<DATAPACKET Version="2.0">)", "<MESSAGE>", "<GENERAL>"};
    lines << "  <FROM>" + Xml(message.GetSenderName()) + "</FROM>";
    lines << "  <TO>" + Xml(message.GetRecipientName()) + "</TO>";
    lines << "  <SUBJECT>" + Xml(message.GetSubject()) + "</SUBJECT>";
    lines << "  <BODY>" + Xml(message.GetBody()) + "</BODY>";
    lines << "</GENERAL>";
    if (saveAllProperties) {
        lines << "<PROPERTIES>";
        ListAsXml(message, 1, lines);
        lines << "</PROPERTIES>";
    }
    lines << "</MESSAGE></DATAPACKET>";
    return Join(lines);
}
