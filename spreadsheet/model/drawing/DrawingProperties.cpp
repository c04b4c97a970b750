#include "spreadsheet/model/drawing/DrawingProperties.h"

#include <QStringList>

void TXLSDrwFillGradient::SetDirection(TXLSDrwGradientFillDirection direction) {
    // In the order of the directions.
    constexpr double Angles[] = {0, 0, 45, 135, 315, 225};
    if (GradientType == xdgftRadial || GradientType == xdgftRectangular)
        Direction = direction;
    else if (GradientType == xdgftLinear && direction != xdgfdNone)
        Angle = Angles[size_t(direction)];
}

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
