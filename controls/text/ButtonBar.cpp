#include "controls/text/ButtonBar.h"

#include "base/FontFamilies.h"
#include "base/Rounding.h"
#include "richtext/document/TextFormats.h"
#include "services/LocalizedTexts.h"

#include <QColorDialog>
#include <QComboBox>
#include <QFontDatabase>
#include <QLineEdit>
#include <QToolButton>

namespace {

constexpr int IconSide = 18;
constexpr int NarrowestFontBox = 80;

constexpr struct {
    const char* Icon;
    int Hint;
    TAlignment Alignment;
} AlignmentButtons[] = {{"align-left", 596, TAlignment::Left},
                        {"align-center", 597, TAlignment::Center},
                        {"align-right", 598, TAlignment::Right},
                        {"align-justify", 599, TAlignment::Justify}};

void ShowText(QComboBox& box, const QString& text) {
    if (box.hasFocus() || box.currentText() == text)
        return;
    box.setCurrentIndex(box.findText(text));
    box.setEditText(text);
    box.lineEdit()->setCursorPosition(0);
}

} // namespace

TButtonBar::TButtonBar(TTextControl& control, QWidget* parent)
    : TToolStrip(parent), FControl(control), FEditor(control.Editor()) {
    AddFontBoxes();
    AddSeparator();
    Row()->AllowBreak();
    AddCharacterButtons();
    AddSeparator();
    Row()->AllowBreak();
    AddParagraphButtons();
    AddSeparator();
    Row()->AllowBreak();
    AddZoomBox();
    Row()->addStretch();
    // Smaller than elsewhere, so that the bar fits into one line of a window of the usual size.
    for (QToolButton* button : findChildren<QToolButton*>())
        button->setIconSize({IconSide, IconSide});
    connect(&FEditor, &TTextEditor::CursorChanged, this, &TButtonBar::ShowState);
    connect(&FControl, &TPageView::ViewChanged, this,
            [this] { ShowText(*FZoomBox, QString::number(FControl.ZoomFactor()) + u'%'); });
    ShowState();
}

QComboBox* TButtonBar::AddBox(int hint, int widthInCharacters, const QStringList& items,
                              const std::function<void(const QString&)>& apply) {
    auto* box = new QComboBox;
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setIconSize({0, 0});
    box->setMinimumContentsLength(widthInCharacters);
    box->setToolTip(GetLocalizedString(hint));
    box->setAccessibleName(box->toolTip());
    box->addItems(items);
    const auto chosen = [this, box, apply] {
        const QString text = box->currentText().trimmed();
        FControl.setFocus();
        if (!text.isEmpty())
            apply(text);
        ShowState();
    };
    connect(box, &QComboBox::activated, this, chosen);
    connect(box->lineEdit(), &QLineEdit::returnPressed, this, [box, chosen] {
        // A text of the list has been reported as activated.
        if (box->findText(box->currentText()) < 0)
            chosen();
    });
    Row()->addWidget(box);
    return box;
}

void TButtonBar::AddToggle(const QString& icon, int hint, const std::function<bool()>& isOn,
                           const std::function<void()>& apply) {
    QToolButton* button = AddButton(icon, GetLocalizedString(hint));
    button->setCheckable(true);
    connect(button, &QToolButton::clicked, this, apply);
    FToggles.emplace_back(button, isOn);
}

void TButtonBar::AddFontBoxes() {
    FFontBox = AddBox(590, 16, QFontDatabase::families(), [this](const QString& font) {
        QTextCharFormat format;
        format.setFontFamilies(FontFamilies(font));
        FEditor.MergeCharFormat(format);
    });
    FFontBox->setMinimumWidth(NarrowestFontBox);
    FSizeBox =
        AddBox(591, 2, QStringLiteral("8 9 10 11 12 14 16 18 20 24 28 36 48 72").split(u' '), [this](QString size) {
            const int halfPoints = Round(2 * size.replace(u',', u'.').toDouble());
            QTextCharFormat format;
            format.setFontPointSize(ToFormat(TCharStyle{.HalfPoints = halfPoints}).fontPointSize());
            if (halfPoints > 0)
                FEditor.MergeCharFormat(format);
        });
}

void TButtonBar::AddCharacterButtons() {
    for (int hint = 592;
         const auto& [icon, flag] :
         {std::pair{"bold", &TCharStyle::Bold}, {"italic", &TCharStyle::Italic}, {"underline", &TCharStyle::Underline}})
        AddToggle(
            icon, hint++, [this, member = flag] { return FEditor.CharStyle().*member; },
            [this, member = flag] { FEditor.Toggle(member); });
    connect(AddButton("text-color", GetLocalizedString(595)), &QToolButton::clicked, this, [this] {
        const QColor current = FEditor.CharStyle().Color;
        const QColor color =
            QColorDialog::getColor(current.isValid() ? current : Qt::black, this, GetLocalizedString(595));
        QTextCharFormat format;
        format.setForeground(color);
        if (color.isValid())
            FEditor.MergeCharFormat(format);
    });
}

void TButtonBar::AddParagraphButtons() {
    for (const auto& button : AlignmentButtons) {
        const TAlignment alignment = button.Alignment;
        AddToggle(
            button.Icon, button.Hint, [this, alignment] { return FEditor.ParaStyle().Alignment == alignment; },
            [this, alignment] { FEditor.ChangeParagraphs([&](TParaStyle& style) { style.Alignment = alignment; }); });
    }
    for (const TNumberFormat format : {TNumberFormat::Bullet, TNumberFormat::Decimal}) {
        const bool isBullet = format == TNumberFormat::Bullet;
        AddToggle(
            isBullet ? "list-bullets" : "list-numbers", isBullet ? 600 : 601,
            [this, format] { return FEditor.IsInList(format); }, [this, format] { FEditor.ToggleList(format); });
    }
}

void TButtonBar::AddZoomBox() {
    FZoomBox = AddBox(602, 4, QStringLiteral("25% 50% 75% 100% 125% 150% 200% 400%").split(u' '), [this](QString zoom) {
        const int percent = zoom.remove(u'%').toInt();
        FControl.SetZoomFactor(percent > 0 ? percent : FControl.ZoomFactor());
    });
}

void TButtonBar::ShowState() {
    const TCharStyle style = FEditor.CharStyle();
    ShowText(*FFontBox, style.Font);
    ShowText(*FSizeBox, QString::number(style.HalfPoints / 2.0));
    for (const auto& [button, isOn] : FToggles)
        button->setChecked(isOn());
}
