#pragma once

#include <QWidget>
#include <functional>

/// One value that the user can set.
struct TSetting {
    enum class TKind { Slider, Number, Hundredths, MatrixCell, Check, Choice };

    TKind Kind;
    int Label; ///< A text's number.
    int Default = 0;
    int Min = 0;
    int Max = 0;
    QStringList Choices;

    static TSetting Slider(int label, int min, int max, int value) { return {TKind::Slider, label, value, min, max}; }
    static TSetting Number(int label, int min, int max, int value) { return {TKind::Number, label, value, min, max}; }
    /// Shown with two decimals.
    static TSetting Hundredths(int label, int min, int max, int value) {
        return {TKind::Hundredths, label, value, min, max};
    }
    static TSetting Check(int label, bool value) { return {TKind::Check, label, value}; }
    static TSetting Choice(int label, const QStringList& choices, int value) {
        return {TKind::Choice, label, value, 0, 0, choices};
    }
};

using TSettingValues = std::vector<int>;

/// Makes other values follow the one that the user changed.
using TSettingLink = std::function<void(TSettingValues& values, size_t changed)>;

/// A control for each of some settings. Matrix cells come nine at a time, and stand three by three.
class TSettingsForm : public QWidget {
    Q_OBJECT

public:
    explicit TSettingsForm(const std::vector<TSetting>& settings, TSettingLink link = {});

    const TSettingValues& Values() const { return FValues; }
    bool IsAtDefaults() const { return FValues == FDefaults; }
    void Reset();

signals:
    void Changed();

private:
    QWidget* CreateControl(const TSetting& setting);
    void Change(size_t index, int value);
    void ShowValues(std::optional<size_t> except);

    TSettingValues FDefaults;
    TSettingValues FValues;
    TSettingLink FLink;
    std::vector<std::function<void(int)>> FShowValue;
    bool FIsShowing = false;
};
