#pragma once

#include <QString>

class QWidget;

enum class TMsgDlgType { Warning, Error, Information, Confirmation, Custom };
enum class TModalResult { Cancel, Yes, No };

/// Modal message dialogs with localized buttons, centred over the window of `owner`. Messages are plain text.
class TDlgHelper {
public:
    static void CreateErrorDlg(QWidget* owner, const QString& message, const QString& title);
    static void CreateInfoDlg(QWidget* owner, const QString& message, const QString& title);
    static bool CreateYesNoDlg(QWidget* owner, const QString& message, const QString& title, TMsgDlgType type);
    static TModalResult CreateYesNoCancelDlg(QWidget* owner, const QString& message, const QString& title,
                                             TMsgDlgType type);
    static TModalResult CreateYesCancelDlg(QWidget* owner, const QString& message, const QString& title,
                                           TMsgDlgType type);
    static bool CreateRetryCancelDlg(QWidget* owner, const QString& message, const QString& title, TMsgDlgType type);
};
