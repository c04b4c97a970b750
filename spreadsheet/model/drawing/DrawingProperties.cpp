#include "spreadsheet/model/drawing/DrawingProperties.h"

#include <QStringList>

QString TXLSDrwTextPara::PlainText() const {
    QString text;
    for (const TXLSDrwTextRun& run : Runs)
        text += run.Text;
    return text;
}

QString TXLSDrwTextBody::PlainText() const {
    QStringList texts;
    for (const TXLSDrwTextPara& para : Paras)
        texts << para.PlainText();
    return texts.join(u'\r');
}

void TXLSDrwTextBody::SetPlainText(const QString& text) {
    Paras.clear();
    AddText(text);
}

void TXLSDrwTextBody::AddText(const QString& text) {
    if (Paras.empty())
        Paras.emplace_back();
    Paras.back().Runs.push_back({text, LastFont()});
}

TXLSDrwTextFont TXLSDrwTextBody::LastFont() const {
    for (auto para = Paras.rbegin(); para != Paras.rend(); ++para)
        if (!para->Runs.empty())
            return para->Runs.back().Font;
    return DefaultFont;
}
